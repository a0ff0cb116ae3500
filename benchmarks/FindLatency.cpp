// Find in an article of 3,000 lines, from the find dialog's answer to the result handed to the
// speech engine: with the installed Migemo dictionary turning romaji into its pattern, and with a
// literal search for comparison. Each text hits 30 lines, so the result is the hit menu and its
// count. Usage: bench_find [Google Benchmark flags]; the median of the repetitions is printed.

#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "core/GlobalState.h"
#include "core/MigemoDict.h"
#include "support/menu/CancelledDialogs.h"
#include "menu/VoiceMenu.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"
#include "support/speech/SpeechRig.h"
#include "webtext/CMessageData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 3000;

// The find dialog answering what the benchmark types.
class TypedFind : public CancelledDialogs
{
public:
    QString text;
    void FindDlg() override { GlobalState::instance().DlgResult2 = text; }
};

// The voice menu with one article of kLines short lines open in the reading view; every hundredth
// line tells of 記号.
struct Reader {
    TempDataFolder data;
    TestProgramFolder program;
    SpeechRig rig;
    QuietMenuHost host;
    TypedFind dialogs;
    std::unique_ptr<MigemoDict> migemo;
    std::unique_ptr<VoiceMenu> menu;

    bool open()
    {
        loadMenuTables(data.path());

        QString article;
        for (int i = 1; i <= kLines; ++i)
            article += i % 100 == 0 ? QStringLiteral("<p>%1 記号</p>").arg(i) : QStringLiteral("<p>%1 本文</p>").arg(i);
        data.writeFile(QStringLiteral("param/ns_bench.param"),
                       (QStringLiteral("SourceName=朝刊\nCategory=一面\nItem=長い記事|http://127.0.0.1:9/a|") +
                        article + QStringLiteral("\n"))
                           .toUtf8());
        if (!program.addPlugin(QStringLiteral("ns_tarn"))) {
            std::fprintf(stderr, "the test plug-in is not built\n");
            return false;
        }
        migemo = std::make_unique<MigemoDict>(MigemoDict::SystemDictionary);
        GlobalState &g = GlobalState::instance();
        g.MigemoHandle = migemo.get();
        g.MigemoAnswered = migemo->query(QStringLiteral("kigou")).contains(QStringLiteral("記号"));
        if (!g.MigemoAnswered) {
            std::fprintf(stderr, "the Migemo dictionary does not answer\n");
            return false;
        }

        MenuServices services;
        services.programFolder = program.path();
        services.networkReachable = [] { return true; };
        services.playSound = [](const QString &) {};
        services.openExternal = [](const QUrl &) { return true; };
        menu = std::make_unique<VoiceMenu>(host, dialogs, services);
        if (!menu->Initialize())
            return false;
        for (int i = 0; i < 3; ++i) {
            menu->Select_(1, true, true, false);
            menu->Entry(false, true);
        }
        menu->Select_(1, true, true, false);
        menu->Entry(false, true);
        if (menu->Get_MenuNo() != VoiceMenu::ReadingView || menu->m_mdata->Get_MessageMaxNum() < kLines) {
            std::fprintf(stderr, "the article did not open whole (%d lines)\n",
                         menu->m_mdata ? menu->m_mdata->Get_MessageMaxNum() : 0);
            return false;
        }
        return true;
    }
};

Reader *g_reader = nullptr;

void findInArticle(benchmark::State &state, const QString &typed)
{
    Reader &r = *g_reader;
    r.dialogs.text = typed;
    const QString expected = QString::number(kLines / 100) + QStringLiteral("件です");
    for (auto _ : state) {
        r.rig.engine.clearRecord();
        r.menu->find();
        state.PauseTiming();
        if (r.rig.engine.texts().value(0) != expected) {
            state.SkipWithError("the find did not say its hits");
            break;
        }
        r.menu->GoBack();
        while (r.rig.finish()) {
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Reader reader;
    if (!reader.open())
        return 1;
    g_reader = &reader;
    benchmark::RegisterBenchmark("find/migemo kigou", findInArticle, QStringLiteral("kigou"))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("find/literal 記号", findInArticle, QStringLiteral("記号"))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GlobalState::instance().MigemoHandle = nullptr;
    return 0;
}
