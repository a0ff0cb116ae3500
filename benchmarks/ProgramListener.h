#pragma once

#include "support/ProgramRun.h"
#include "support/speech/SinkRecording.h"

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

private:
    ProgramRun &m_run;
    SinkRecording m_recording;
};
