#include "speech/CShosaiYomi.h"
#include "speech/CharacterNames.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkText.h"

#include <benchmark/benchmark.h>

// The reading step a headline goes through before a voice gets it, on hostile text a feed controls:
// a letter under a pile of combining marks (arg: marks of each of two kinds), and a plain headline
// beside it for scale. Open JTalk's text (spoken, then cut in chunks) and espeak-ng's kana. And a
// headline of nothing but emoji (arg: how many), named before it is read.
//   build/benchmarks/bench_reading_path --benchmark_repetitions=5 --benchmark_report_aggregates_only
namespace {

QString headline(qint64 marks)
{
    if (marks == 0)
        return QStringLiteral("12 [未読]新しい図書館が開館■4月1日9時20分");
    return QStringLiteral("12 [未読]a") + QString(marks, QChar(0x0301)) + QString(marks, QChar(0x0316)) +
           QStringLiteral("■4月1日9時20分");
}

void OpenJTalkTextOfAHeadline(benchmark::State &state)
{
    const QString text = headline(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenJTalkText::chunks(OpenJTalkText::spoken(text)));
}

void KanaOfAHeadline(benchmark::State &state)
{
    static KanaReader reader;
    if (!reader.isValid()) {
        state.SkipWithError("MeCab cannot start here");
        return;
    }
    const QString text = headline(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.toReading(text));
}

void NamesOfAHeadlineOfEmoji(benchmark::State &state)
{
    // The emoji's names are CLDR's, which are built in: the dictionary is not asked for them.
    static const CShosaiYomi dictionary;
    const QString text = QStringLiteral("12 [未読]") + QStringLiteral("😀").repeated(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CharacterNames::spoken(text, dictionary));
}

} // namespace

BENCHMARK(NamesOfAHeadlineOfEmoji)->Arg(3)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenJTalkTextOfAHeadline)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(KanaOfAHeadline)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
