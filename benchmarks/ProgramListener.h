#pragma once

#include "support/ProgramRun.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <initializer_list>

// The running program listened to on the private null sink, each key timed to the first sound after it.
class ProgramListener
{
public:
    explicit ProgramListener(ProgramRun &run) : m_run(run), m_recording(20) {}

    QString why() const { return m_recording.why(); }

    // Milliseconds from `fromMs` to the first sound after it, once that sound has ended; -1 when
    // none came or the program ended.
    double soundAfter(qint64 fromMs)
    {
        return m_recording.firstSoundAfter(fromMs, [this] { return m_run.isRunning(); });
    }
    double press(const QString &key)
    {
        m_recording.collect();
        const qint64 from = m_recording.nowMs();
        return m_run.pressKey(key) ? soundAfter(from) : -1;
    }
    // Milliseconds from pressing `key` to the start of the first sound after it; -1 when none started
    // within `withinMs`.
    double startAfter(const QString &key, int withinMs)
    {
        m_recording.collect();
        const qint64 from = m_recording.nowMs();
        if (!m_run.pressKey(key))
            return -1;
        return m_recording.soundStartAfter(from, withinMs, [this] { return m_run.isRunning(); });
    }
    void start() { m_recording.collect(); }

    // Starts the program, waits for its greeting, then presses `keys`, each heard before the next;
    // false, with the reason on standard error, when something was never heard.
    bool startAndPress(std::initializer_list<const char *> keys)
    {
        start();
        if (!why().isEmpty() || !m_run.start() || soundAfter(0) < 0) {
            std::fprintf(stderr, "the greeting was not heard %s\n%s\n", qPrintable(why()), qPrintable(m_run.report()));
            return false;
        }
        for (const char *key : keys) {
            if (press(QLatin1String(key)) < 0) {
                std::fprintf(stderr, "%s was not answered\n%s\n", key, qPrintable(m_run.report()));
                return false;
            }
        }
        return true;
    }
    // A user's pause of `ms` between two keys, the recording kept up meanwhile.
    void pause(int ms)
    {
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            start();
            QThread::msleep(1);
        }
    }

private:
    ProgramRun &m_run;
    SinkRecording m_recording;
};
