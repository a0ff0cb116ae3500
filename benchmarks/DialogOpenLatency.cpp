// How long a dialog keeps a user waiting for its first word, measured from outside on the offscreen
// platform with the recording engine, whose transcript stamps each text as it is handed over: from
// the key that opens a dialog (U: the URL dialog, Z: the web-search dialog, F: the find dialog, F1:
// the help viewer) to the dialog's announcement. Each dialog is closed with Esc before the next
// opening.
// Usage: bench_dialog_open [runs] [openings of each dialog per run]

#include "LatencyReport.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kTimeoutMs = 20000;
// A key pressed while the dialog before is still closing is that dialog's and goes unanswered.
constexpr int kRetryMs = 3000;

// Presses `key` until something is said after it; the time from the answered press to its first
// text, or -1.
double firstAnswer(ProgramRun &run, const QString &key)
{
    for (int tries = 0; tries < 5; ++tries) {
        const qsizetype before = run.spoken().size();
        if (!run.pressKey(key))
            return -1;
        if (run.waitForSpoken(int(before + 1), kRetryMs))
            return double(run.spoken().at(before).micros - run.lastKeyAt()) / 1000.0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int openings = argc > 2 ? std::max(1, atoi(argv[2])) : 12;
    const QStringList keys{QStringLiteral("u"), QStringLiteral("z"), QStringLiteral("f"), QStringLiteral("F1")};

    std::map<QString, std::vector<double>> ms;
    std::vector<double> all;
    for (int r = 0; r < runs; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        if (!run.start() || !run.waitForSpoken(1, kTimeoutMs)) {
            std::fprintf(stderr, "run %d: %s\n", r + 1, qPrintable(run.report()));
            return 1;
        }
        for (int i = 0; i < openings; ++i) {
            for (const QString &key : keys) {
                const double opened = firstAnswer(run, key);
                if (opened < 0 || firstAnswer(run, QStringLiteral("Escape")) < 0) {
                    std::fprintf(stderr, "run %d, %s: %s\n", r + 1, qPrintable(key), qPrintable(run.report()));
                    return 1;
                }
                ms[key].push_back(opened);
                all.push_back(opened);
            }
        }
    }
    for (const QString &key : keys)
        reportLatency(qPrintable(QStringLiteral("key %1 to announcement").arg(key)), ms[key], 100);
    reportLatency("any dialog", all, 100);
    return 0;
}
