#include "speech/CShosaiYomi.h"

#include <benchmark/benchmark.h>

// Start-up cost of the character readings: the three shipped dictionaries read, decoded and keyed.
//   build/benchmarks/bench_reading_dictionaries --benchmark_repetitions=15 --benchmark_report_aggregates_only
static void LoadShippedDictionaries(benchmark::State &state)
{
    for (auto _ : state) {
        CShosaiYomi yomi;
        const bool complete = yomi.InitInstance(QStringLiteral(TOLVANE_DATA));
        benchmark::DoNotOptimize(complete);
        if (!complete || yomi.entryCount() < 7000)
            state.SkipWithError("the shipped dictionaries did not load whole");
    }
}
BENCHMARK(LoadShippedDictionaries)->Unit(benchmark::kMillisecond);
