// A keypad move (+ or -) in a list of 60,000 records, from the key to the outcome handed to the
// engine: the record moved, the whole file written and on the disk, the menu rebuilt. Two lists: the
// category bookmarks (three short fields), and the scrapbook with a 200-character article each.
// Each iteration is one move: the record in the middle down, then back up, and so on.
// Usage: bench_list_move [--benchmark_repetitions=N]   (read the median)

#include "benchmarks/LongLists.h"
#include "benchmarks/MenuTables.h"
#include "benchmarks/QuietMenuHost.h"
#include "menu/VoiceMenu.h"
#include "support/TempDataFolder.h"
#include "support/menu/CancelledDialogs.h"
#include "support/speech/SpeechRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using LongLists::kRecords;

// One voice menu for the whole run, in a data folder of its own holding the two long lists.
struct Rig {
    TempDataFolder data;
    SpeechRig speech;
    QuietMenuHost host;
    CancelledDialogs dialogs;
    std::unique_ptr<VoiceMenu> menu;
    bool ready = false;

    Rig()
    {
        loadMenuTables(data.path());
        data.writeFile(QStringLiteral("bookmark.list"), LongLists::bookmarks());
        data.writeFile(QStringLiteral("scrapbook.list"), LongLists::scrapbook());
        MenuServices services;
        services.networkReachable = [] { return false; };
        services.playSound = [](const QString &) {};
        services.openExternal = [](const QUrl &) { return true; };
        services.favorites = [] { return QList<MenuServices::FavoriteLink>{}; };
        menu = std::make_unique<VoiceMenu>(host, dialogs, services);
        ready = menu->Initialize();
    }
};

Rig &rig()
{
    static Rig r;
    return r;
}

void moveInTheMiddle(benchmark::State &state, bool scrapbook)
{
    Rig &rig = ::rig();
    if (!rig.ready) {
        state.SkipWithError("the voice menu did not start");
        return;
    }
    if (scrapbook)
        rig.menu->JumpScrapBook();
    else
        rig.menu->JumpBookMark();
    if (rig.menu->Get_ItemNum() != kRecords) {
        state.SkipWithError("the list did not load whole");
        return;
    }
    bool down = true;
    for (auto _ : state) {
        state.PauseTiming();
        rig.menu->Select_(down ? kRecords / 2 : kRecords / 2 + 1, true, true, false);
        state.ResumeTiming();
        rig.menu->Move_BM(down ? 1 : -1);
        state.PauseTiming();
        down = !down;
        while (rig.speech.finish()) {
        }
        rig.speech.engine.clearRecord();
        state.ResumeTiming();
    }
}

void BookmarkMove(benchmark::State &state)
{
    moveInTheMiddle(state, false);
}
void ScrapbookMove(benchmark::State &state)
{
    moveInTheMiddle(state, true);
}
BENCHMARK(BookmarkMove)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();
BENCHMARK(ScrapbookMove)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();

} // namespace
