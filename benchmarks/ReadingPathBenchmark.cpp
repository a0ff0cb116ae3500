#include "speech/CShosaiYomi.h"
#include "speech/CharacterNames.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkText.h"

#include <benchmark/benchmark.h>

// The reading step a headline goes through before a voice gets it, on hostile text a feed controls:
// a letter under a pile of combining marks (arg: marks of each of two kinds), and a plain headline
// beside it for scale. Open JTalk's text (spoken, then cut in chunks) and espeak-ng's kana. And a
// headline of nothing but emoji (arg: how many), named before it is read, and symbols among words
// (args: how many times a phrase of them, and which phrase), each run named.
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

void NamesAmongWords(benchmark::State &state)
{
    // Every run of symbols among the words is named, however many there are: a long article line of
    // words, stars and arrows, and one of a single emoji between letters, tens of thousands of times.
    static const CShosaiYomi dictionary;
    const QString text = state.range(1) == 0 ? QStringLiteral("評価は★★★☆☆、株価→上昇♪").repeated(state.range(0))
                                             : QStringLiteral("あ😀").repeated(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CharacterNames::spoken(text, dictionary));
}

} // namespace

BENCHMARK(NamesAmongWords)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({4000, 0})
    ->Args({30000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NamesOfAHeadlineOfEmoji)->Arg(3)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenJTalkTextOfAHeadline)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(KanaOfAHeadline)->Arg(0)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
