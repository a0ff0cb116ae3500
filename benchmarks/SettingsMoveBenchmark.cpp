// A cursor move in the engine menus with espeak-ng: the engine switched, the voice's three values
// sent and the readout handed over, as the user hears each choice at once. Menu 28 moves between
// the two espeak-ng voices; menu 29 selects the second voice's engine and tries a volume.
// Usage: bench_settings_move [--benchmark_repetitions=N]   (median over the repetitions)

#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "support/menu/CancelledDialogs.h"
#include "menu/VoiceMenu.h"
#include "speech/EspeakEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// One voice menu on espeak-ng for the whole run, in the data folder of its own.
struct Bench {
    QTemporaryDir data;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    QuietMenuHost host;
    CancelledDialogs dialogs;
    std::unique_ptr<VoiceMenu> menu;
    bool ready = false;

    Bench()
    {
        // The data folder is the current directory, as the program makes it.
        qputenv("TOLVANE_HOME", data.path().toUtf8());
        QDir::setCurrent(data.path());
        loadMenuTables(data.path());
        if (engine.engineCount() < 2)
            return;
        GlobalState::instance().speechEngine = &engine;
        CSettings::instance().Set_(4, QStringLiteral("1"));
        CSettings::instance().Set_(8, QStringLiteral("2"));
        MenuServices services;
        services.networkReachable = [] { return false; };
        menu = std::make_unique<VoiceMenu>(host, dialogs, services);
        ready = menu->Initialize();
    }
    // From the main menu through the settings to `menu` (28 or 29).
    bool enter(qint16 target)
    {
        menu->GoMain();
        for (qint32 item : {5, target == 28 ? 1 : 2, target == 28 ? 4 : 1}) {
            menu->Select_(item, true, true, false);
            menu->Entry(false, true);
        }
        return menu->Get_MenuNo() == target;
    }
};

Bench &bench()
{
    static Bench b;
    return b;
}

void moveIn(benchmark::State &state, qint16 target)
{
    Bench &b = bench();
    if (!b.ready || !b.enter(target)) {
        state.SkipWithError("espeak-ng voices or the menu are not there");
        return;
    }
    int missed = 0;
    for (auto _ : state) {
        b.menu->Select_(1, false, false, false);
        state.PauseTiming();
        // A text counts as speaking from the moment it is handed over.
        if (!b.engine.isBusy())
            ++missed;
        // The readout plays on while the user thinks; its events are delivered before the next key.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    b.menu->GoMain();
    b.engine.stop();
    // Every move must have handed a readout over, or nothing was measured.
    if (missed > 0)
        state.SkipWithError("a move handed no readout to the engine");
}

void BM_EngineMenuMove(benchmark::State &state)
{
    moveIn(state, 28);
}

void BM_Voice2VolumeMenuMove(benchmark::State &state)
{
    moveIn(state, 29);
}

BENCHMARK(BM_EngineMenuMove)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_Voice2VolumeMenuMove)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

} // namespace
