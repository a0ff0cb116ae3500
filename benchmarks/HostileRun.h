#pragma once

#include "support/HostileArticles.h"
#include "support/ProgramRun.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

// The steps the hostile-program measurements share: keys pressed and answered, the way into a
// source, the end of a run, and a stop pressed while the work on a page goes on.
namespace HostileRun {

constexpr int kTimeoutMs = 120000;

inline double ms(qint64 micros)
{
    return double(micros) / 1000.0;
}

inline bool press(ProgramRun &run, const QString &key, int texts)
{
    return HostileArticles::press(run, key, texts);
}

// Into the first source's first category, up to the Enter that asks for its list.
inline bool toCategory(ProgramRun &run)
{
    return HostileArticles::toCategory(run);
}

// A measured case is over: the program is ended as a user ends it.
inline bool endRun(ProgramRun &run)
{
    run.pressKey(QStringLiteral("ctrl+shift+q"));
    run.waitForExit(kTimeoutMs);
    return true;
}

inline bool fail(ProgramRun &run, const char *name)
{
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(run.report()));
    return false;
}

// The first text said at or after `fromMicros` that is not a progress report nor a notice of work
// going on, waiting for it; -1 when none came.
inline qsizetype answerFrom(ProgramRun &run, qint64 fromMicros, qsizetype firstIndex = 0)
{
    return HostileArticles::answerFrom(run, fromMicros, firstIndex, kTimeoutMs);
}

// Esc or Ctrl+Shift+Q `afterMs` after the Enter just pressed: the answer, or the end of the program.
inline bool stopLater(ProgramRun &run, const char *name, const char *what, bool quit, int afterMs = 2000)
{
    QTest::qWait(afterMs);
    const qsizetype before = run.spoken().size();
    if (!run.pressKey(quit ? QStringLiteral("ctrl+shift+q") : QStringLiteral("Escape")))
        return fail(run, name);
    QElapsedTimer timer;
    timer.start();
    if (quit) {
        if (!run.waitForExit(kTimeoutMs))
            return fail(run, name);
        std::printf("%s, Ctrl+Shift+Q %.1f s after Enter: ended %.0f ms after the key\n", what, afterMs / 1000.0,
                    double(timer.elapsed()));
        return true;
    }
    const qsizetype answer = answerFrom(run, run.lastKeyAt(), before);
    if (answer < 0)
        return fail(run, name);
    std::printf("%s, Esc %.1f s after Enter: \"%s\" %.0f ms after the key, peak %lld MB\n", what, afterMs / 1000.0,
                qPrintable(run.spoken().at(answer).text.left(60)), ms(run.spoken().at(answer).micros - run.lastKeyAt()),
                run.peakMemoryKb() / 1024);
    return endRun(run);
}

} // namespace HostileRun
