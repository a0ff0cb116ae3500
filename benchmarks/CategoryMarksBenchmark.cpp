// Ctrl+R in the category list on a category of 1,000 articles: every read mark switched and saved,
// one yield to the event loop per article. Each repetition switches the whole category once (read,
// then unread, and so on). Besides the time, `longest_gap_ms` is the longest stretch without a yield,
// which is how long Ctrl+Shift+Q can wait meanwhile.
// Usage: bench_category_marks [--benchmark_repetitions=N]   (the median is the figure to read)

#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "support/menu/CancelledDialogs.h"
#include "menu/VoiceMenu.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"
#include "support/speech/SpeechRig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kArticles = 1000;

// The main window as far as the marking reaches it: the events run at every yield, and the longest
// time between two yields is kept.
class YieldingHost : public QuietMenuHost
{
public:
    void yieldToEvents() override
    {
        QCoreApplication::processEvents();
        if (m_clock.isValid())
            longestGapNs = std::max(longestGapNs, m_clock.nsecsElapsed());
        m_clock.restart();
        ++yields;
    }
    void startRun()
    {
        yields = 0;
        longestGapNs = 0;
        m_clock.start();
    }

    qint64 yields = 0;
    qint64 longestGapNs = 0;

private:
    QElapsedTimer m_clock;
};

struct Rig {
    TempDataFolder data;
    TestProgramFolder program;
    SpeechRig speech;
    YieldingHost host;
    CancelledDialogs dialogs;
    std::unique_ptr<VoiceMenu> menu;
};
Rig *g_rig = nullptr;

bool setUp(Rig &rig)
{
    loadMenuTables(rig.data.path());
    QByteArray table = "SourceName=朝刊\nCategory=総合\n";
    for (int i = 1; i <= kArticles; ++i)
        table += "Item=第" + QByteArray::number(i) + "面の見出しは少し長めにしてある|http://127.0.0.1/a" +
                 QByteArray::number(i) + "|本文です。\n";
    rig.data.writeFile(QStringLiteral("param/ns_bench.param"), table);
    if (!rig.program.addPlugin(QStringLiteral("ns_tarn"))) {
        std::fprintf(stderr, "the test plug-in is not built\n");
        return false;
    }
    MenuServices services;
    services.programFolder = rig.program.path();
    services.networkReachable = [] { return true; };
    services.playSound = [](const QString &) {};
    services.openExternal = [](const QUrl &) { return true; };
    rig.menu = std::make_unique<VoiceMenu>(rig.host, rig.dialogs, services);
    if (!rig.menu->Initialize())
        return false;
    // Main menu, the source: the category list with the cursor on the category.
    for (qint32 k : {1, 1}) {
        rig.menu->Select_(k, true, true, false);
        rig.menu->Entry(false, true);
    }
    rig.menu->Select_(1, true, true, false);
    if (rig.menu->Get_MenuNo() != 64)
        return false;
    // The list is downloaded and every mark written once before anything is timed.
    rig.menu->Change_ReadState();
    return true;
}

void CategoryMarks(benchmark::State &state)
{
    Rig &rig = *g_rig;
    for (auto _ : state) {
        rig.host.startRun();
        rig.menu->Change_ReadState();
        state.PauseTiming();
        while (rig.speech.finish()) {
        }
        rig.speech.engine.clearRecord();
        state.ResumeTiming();
    }
    state.counters["yields"] = double(rig.host.yields);
    state.counters["longest_gap_ms"] = double(rig.host.longestGapNs) / 1e6;
}
BENCHMARK(CategoryMarks)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(11)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Rig rig;
    if (!setUp(rig))
        return 1;
    g_rig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_rig = nullptr;
    return 0;
}
