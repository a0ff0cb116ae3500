// A keypad move in lists of 60,000 records in the running program, as a user meets it: offscreen,
// with the recording engine, whose transcript stamps each text as it is handed over. Two lists: the
// category bookmarks (three short fields) and the scrapbook (a 200-character article each). In each,
// again and again, a record moved down with + and back up with -:
//  - move: from the key to its outcome handed over ("2番目に移動"), the file written meanwhile;
//  - next key: Down pressed as soon as the outcome is handed over, to the next item handed over;
// and, in a fresh start for each list, SIGTERM sent as soon as a move's outcome is handed over, to
// the program's end.
// Usage: bench_list_move_program [moves per list] [signal runs per list]

#include "LatencyReport.h"
#include "LongLists.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using LongLists::kRecords;
constexpr int kTimeoutMs = 30000;

struct ListUnderTest {
    const char *name;
    // The keys into the list, and the texts they are answered with.
    QStringList keys;
    int answers;
};

bool writeLists(ProgramRun &run)
{
    return run.writeHomeFile(QStringLiteral("bookmark.list"), LongLists::bookmarks()) &&
           run.writeHomeFile(QStringLiteral("scrapbook.list"), LongLists::scrapbook());
}

// Presses `key` and waits for `texts` more texts; the key's time to the last of them in ms, -1 when
// they did not come.
double press(ProgramRun &run, const QString &key, int texts = 1)
{
    const qsizetype before = run.spoken().size();
    if (!run.pressKey(key) || !run.waitForSpoken(int(before + texts), kTimeoutMs))
        return -1;
    return double(run.spoken().last().micros - run.lastKeyAt()) / 1000.0;
}

// A started program with the list open and its first record chosen; false when it went wrong.
bool openList(ProgramRun &run, const ListUnderTest &list)
{
    if (!writeLists(run) || !run.start() || !run.waitForSpoken(1, kTimeoutMs))
        return false;
    for (const QString &key : list.keys) {
        if (press(run, key, key == list.keys.first() ? list.answers : 1) < 0)
            return false;
    }
    return press(run, QStringLiteral("Down")) >= 0;
}

bool measureMoves(const ListUnderTest &list, int moves)
{
    ProgramRun run(ProgramRun::Screen::Offscreen);
    if (!openList(run, list)) {
        std::fprintf(stderr, "%s: the list did not open\n%s\n", list.name, qPrintable(run.report()));
        return false;
    }
    std::vector<double> moveMs;
    std::vector<double> nextMs;
    for (int i = 0; i < moves; ++i) {
        // Down, then back Up to the moved record, and the next move the other way.
        const bool down = i % 2 == 0;
        const double moved = press(run, down ? QStringLiteral("KP_Add") : QStringLiteral("KP_Subtract"));
        const double next = press(run, QStringLiteral("Down"));
        if (moved < 0 || next < 0 || press(run, QStringLiteral("Up")) < 0) {
            std::fprintf(stderr, "%s: a key was not answered\n%s\n", list.name, qPrintable(run.report()));
            return false;
        }
        moveMs.push_back(moved);
        nextMs.push_back(next);
    }
    std::printf("%s, %d records\n", list.name, kRecords);
    reportLatency("move to outcome", moveMs, 100);
    reportLatency("next key to its item", nextMs, 100);
    run.pressKey(QStringLiteral("ctrl+shift+q"));
    run.waitForExit(kTimeoutMs);
    return true;
}

bool measureSignals(const ListUnderTest &list, int runs)
{
    std::vector<double> endMs;
    for (int r = 0; r < runs; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        if (!openList(run, list) || press(run, QStringLiteral("KP_Add")) < 0) {
            std::fprintf(stderr, "%s: the list did not open\n%s\n", list.name, qPrintable(run.report()));
            return false;
        }
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(run.processId()), SIGTERM);
        if (!run.waitForExit(kTimeoutMs)) {
            std::fprintf(stderr, "%s: SIGTERM did not end the program\n", list.name);
            return false;
        }
        endMs.push_back(double(ending.nsecsElapsed()) / 1e6);
    }
    reportLatency("SIGTERM after a move to end", endMs, 1000);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int signalRuns = argc > 2 ? std::max(0, atoi(argv[2])) : 5;
    const ListUnderTest lists[] = {
        {"category bookmarks", {QStringLiteral("b")}, 1},
        {"scrapbook", {QStringLiteral("4"), QStringLiteral("Return")}, 2},
    };
    for (const ListUnderTest &list : lists) {
        if (!measureMoves(list, moves) || !measureSignals(list, signalRuns))
            return 1;
    }
    return 0;
}
