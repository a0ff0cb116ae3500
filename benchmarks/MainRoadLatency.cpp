// Latency of the whole program as a user meets it, measured from outside on the offscreen platform
// with the recording engine, whose transcript stamps each text as it is handed over:
//  - start: from starting the program to the greeting handed to the engine;
//  - key: from a key press in the news-source list to its readout handed to the engine;
// and with the program's own default voice on a private PulseAudio null sink, whose monitor is
// recorded:
//  - start to the greeting heard: from starting the program to the greeting's first sound.
// The start and key figures are taken three times: with the one feed of the main road, with a data
// folder holding every kind of source (the feed, a rule file for each of the three rule-file
// plug-ins and the announcements, whose notice is fetched at start), and with the feed and 2,000
// browser favourites the empty web-page bookmarks are filled from at start.
// Usage: bench_main_road [runs] [keys per run] [runs with the default voice]

#include "LatencyReport.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/RuleFileSites.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTimeoutMs = 20000;

// Starts the program with its default voice and gives the time to the first sound of the greeting,
// -1 when none came.
double startToGreetingHeard(const NewsSite &site)
{
    SinkRecording recording(20);
    if (!recording.why().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(recording.why()));
        return -1;
    }
    ProgramRun run(ProgramRun::Screen::Offscreen);
    run.useDefaultVoice();
    run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    recording.collect();
    const qint64 from = recording.nowMs();
    if (!run.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(run.report()));
        return -1;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        recording.collect();
        for (const SinkRecording::Span &s : recording.sound(0, 30)) {
            if (s.startMs >= from)
                return double(s.startMs - from);
        }
    }
    return -1;
}

bool pressAndWait(ProgramRun &run, const QString &key, int texts)
{
    const qsizetype before = run.spoken().size();
    return run.pressKey(key) && run.waitForSpoken(int(before + texts), kTimeoutMs);
}

} // namespace

// Starts the program `runs` times on a data folder made by `prepare`, and measures start to
// greeting and a key in the news-source list to its readout; false when a run went wrong.
bool measureRoad(const char *name, int runs, int keys, const std::function<bool(ProgramRun &)> &prepare)
{
    std::vector<double> startMs;
    std::vector<double> keyMs;
    for (int r = 0; r < runs; ++r) {
        ProgramRun run(ProgramRun::Screen::Offscreen);
        if (!prepare(run) || !run.start() || !run.waitForSpoken(1, kTimeoutMs)) {
            std::fprintf(stderr, "%s, run %d: %s %s\n", name, r + 1, qPrintable(run.failure()), qPrintable(run.report()));
            return false;
        }
        startMs.push_back(double(run.spoken().first().micros - run.startedAt()) / 1000.0);

        // Into the news-source list (the main menu's first item), then Home again and again: each
        // press has the first source read out.
        if (!pressAndWait(run, QStringLiteral("Down"), 1) || !pressAndWait(run, QStringLiteral("Return"), 1)) {
            std::fprintf(stderr, "%s, run %d: %s\n", name, r + 1, qPrintable(run.report()));
            return false;
        }
        for (int k = 0; k < keys; ++k) {
            if (!pressAndWait(run, QStringLiteral("Home"), 1)) {
                std::fprintf(stderr, "%s, run %d: %s\n", name, r + 1, qPrintable(run.report()));
                return false;
            }
            keyMs.push_back(double(run.spoken().last().micros - run.lastKeyAt()) / 1000.0);
        }
    }
    std::printf("%s\n", name);
    reportLatency("start to greeting", startMs, 1000);
    reportLatency("key to readout (sources)", keyMs, 20);
    return true;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int keys = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    NewsSite site;
    const bool feedOnly = measureRoad("one feed", runs, keys, [&](ProgramRun &run) {
        return run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    });
    if (!feedOnly)
        return 1;
    RuleFileSites sites;
    const bool everyKind = measureRoad("every kind of source", runs, keys, [&](ProgramRun &run) {
        return run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile()) && sites.install(run);
    });
    if (!everyKind)
        return 1;
    QTemporaryDir favourites;
    for (int i = 1; i <= 2000; ++i) {
        QFile shortcut(favourites.filePath(QStringLiteral("site%1.url").arg(i)));
        if (!shortcut.open(QIODevice::WriteOnly))
            return 1;
        shortcut.write("[InternetShortcut]\r\n[DEFAULT]\r\nBASEURL=http://127.0.0.1:9/" + QByteArray::number(i) + "\r\n");
    }
    const bool withFavourites = measureRoad("2,000 favourites", runs, keys, [&](ProgramRun &run) {
        return run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile()) &&
               run.writeHomeFile(QStringLiteral("../config/tolvane/tolvane.ini"),
                                 "[Favorites]\nPath=" + QFile::encodeName(favourites.path()) + '\n');
    });
    if (!withFavourites)
        return 1;

    const int heardRuns = argc > 3 ? std::max(0, atoi(argv[3])) : 5;
    if (heardRuns > 0) {
        PrivatePulse pulse;
        if (!pulse.why().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(pulse.why()));
            return 1;
        }
        std::vector<double> heardMs;
        for (int r = 0; r < heardRuns; ++r) {
            const double ms = startToGreetingHeard(site);
            if (ms < 0)
                return 1;
            heardMs.push_back(ms);
        }
        reportLatency("start to greeting heard", heardMs, 1000);
    }
    return 0;
}
