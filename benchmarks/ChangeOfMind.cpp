/*
 * Each round starts the program afresh, walks its menus to the site's first category, and times
 * two changes of mind: Esc 100 ms after Enter on that category, then, one Down later, Esc 200 ms
 * after Enter on the next. Both times of a round go into the figures, and any Esc left unanswered
 * fails the whole measurement with the run's report.
 */
#include "ChangeOfMind.h"

#include "ProgramListener.h"
#include "support/ProgramRun.h"
#include "support/SlowListsSite.h"

#include <cstdio>

namespace {

// Enter, then Esc `afterMs` later, timed to the first sound after the Esc; -1 when none came.
double enterThenEsc(ProgramRun &run, ProgramListener &listener, int afterMs)
{
    if (!run.pressKey(QStringLiteral("Return")))
        return -1;
    listener.pause(afterMs);
    return listener.press(QStringLiteral("Escape"));
}

} // namespace

bool ChangeOfMind::measure(int rounds, Figures &figures)
{
    const SlowListsSite site;
    for (int r = 0; r < rounds; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        run.useDefaultVoice();
        run.writeHomeFile(SlowListsSite::ruleFileName(), site.ruleFile());
        ProgramListener listener(run);
        // The news sources, the site, its first category.
        if (!listener.startAndPress({"Down", "Return", "Down", "Return", "Down"}))
            return false;
        const double list = enterThenEsc(run, listener, 100);
        // A -1 skips every later step and falls through to the check below.
        const double down = list < 0 ? -1 : listener.press(QStringLiteral("Down"));
        const double slow = down < 0 ? -1 : enterThenEsc(run, listener, 200);
        if (slow < 0) {
            std::fprintf(stderr, "Esc after Enter was not answered\n%s\n", qPrintable(run.report()));
            return false;
        }
        figures.slowList.push_back(list);
        figures.slowServer.push_back(slow);
        // Ctrl+Shift+Q ends the program, which gets up to 10 s to exit before the next round.
        run.pressKey(QStringLiteral("ctrl+shift+q"));
        run.waitForExit(10000);
    }
    return true;
}
