// Speech latency of every voice of the default engine (Open JTalk, espeak-ng Japanese, espeak-ng
// English), as a user hears it:
//  - hand-over: from speak() with a 20-character line to the first audio going out (AudioStart);
//  - stop: from stop() to the end of output (the AudioStop the program waits for), and the time
//    stop() itself takes, in which the output is silenced;
//  - gap: in a run of 20 queued lines, from the end of one line to the start of the next;
//  - reading gap: 20 lines read as the program reads an article, each handed over (after a stop)
//    once the one before has ended, from that end to the next start; with the hint, each line's
//    start also tells the engine the line after it.
// Usage: bench_speech_latency [rounds] [engine]   (with no audio device, audio is timed, not heard)

#include "speech/EspeakEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Twenty characters each.
const char *const kJapaneseLines[] = {
    "今日の東京は晴れ、最高気温は二十五度です", "政府は新しい経済対策を来週発表する予定",
    "大阪で開かれた国際会議に多くの人が参加",   "台風十号は今夜九州の南の海上を北へ進む",
    "図書館の利用者数が三年ぶりに増加しました",
};
const char *const kEnglishLines[] = {
    "Markets rose sharply", "Rain expected by noon", "Talks resume tomorrow",
    "New rail line opened", "Storm heads northeast",
};

bool waitFor(QSignalSpy &spy, qsizetype count, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.size() < count && timer.elapsed() < timeoutMs)
        spy.wait(int(timeoutMs - timer.elapsed()));
    return spy.size() >= count;
}

void report(const char *what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("  %-34s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    std::printf("  %-34s n=%-3zu p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms\n", what, ms.size(), at(0.5), at(0.95),
                ms.back());
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

double msSince(const QElapsedTimer &clock, qint64 ns)
{
    return double(clock.nsecsElapsed() - ns) / 1e6;
}

// Lines read one at a time, as the program reads an article; empty when a wait ran out.
std::vector<double> readingGaps(EspeakEngine &engine, const std::function<QString(int)> &line, bool hint)
{
    constexpr int kLines = 20;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> gaps;
    int next = 0;
    int ended = 0;
    qint64 endedAt = -1;
    const auto onStart = QObject::connect(&engine, &SpeechEngine::AudioStart, [&] {
        if (endedAt >= 0)
            gaps.push_back(msSince(clock, endedAt));
        if (hint && next < kLines)
            engine.prepare({{line(next), std::nullopt}});
    });
    const auto onStop = QObject::connect(&engine, &SpeechEngine::AudioStop, [&] {
        endedAt = clock.nsecsElapsed();
        ++ended;
        if (next < kLines) {
            engine.stop();
            engine.speak(line(next++));
        }
    });
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    engine.speak(line(next++));
    const bool ran = waitFor(stops, kLines, 300000);
    QObject::disconnect(onStart);
    QObject::disconnect(onStop);
    return ran ? gaps : std::vector<double>();
}

// One voice: false when a wait ran out.
bool measure(EspeakEngine &engine, int n, int rounds)
{
    if (!engine.selectEngine(n)) {
        std::printf("engine %d (%s) cannot be selected\n", n, qPrintable(engine.modeName(n)));
        return true;
    }
    const bool english = engine.languageId(n) == 1033;
    auto line = [&](int i) {
        return english ? QString::fromUtf8(kEnglishLines[i % std::size(kEnglishLines)])
                       : QString::fromUtf8(kJapaneseLines[i % std::size(kJapaneseLines)]);
    };
    std::printf("engine %d: %s (load %s)\n", n, qPrintable(engine.modeName(n)), loadAverage().constData());
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    QElapsedTimer clock;
    clock.start();

    std::vector<double> handOver, stopToEnd, stopCall;
    double firstEver = -1;
    for (int i = 0; i <= rounds; ++i) {
        const qint64 t0 = clock.nsecsElapsed();
        engine.speak(line(i));
        if (!waitFor(starts, i + 1))
            return false;
        const double startMs = msSince(clock, t0);
        // Let it play a little, as a user would before pressing a key.
        QElapsedTimer playing;
        playing.start();
        while (playing.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 t1 = clock.nsecsElapsed();
        engine.stop();
        const double callMs = msSince(clock, t1);
        if (!waitFor(stops, i + 1))
            return false;
        const double stopMs = msSince(clock, t1);
        if (i == 0) {
            firstEver = startMs; // loads the voice, and for espeak-ng Japanese the dictionary
            continue;
        }
        handOver.push_back(startMs);
        stopToEnd.push_back(stopMs);
        stopCall.push_back(callMs);
    }

    // A run of 20 lines: the end of each and the start of the next.
    std::vector<qint64> startAt, stopAt;
    const auto onStart =
        QObject::connect(&engine, &SpeechEngine::AudioStart, [&] { startAt.push_back(clock.nsecsElapsed()); });
    const auto onStop =
        QObject::connect(&engine, &SpeechEngine::AudioStop, [&] { stopAt.push_back(clock.nsecsElapsed()); });
    const qsizetype before = stops.size();
    for (int i = 0; i < 20; ++i)
        engine.speak(line(i));
    const bool ran = waitFor(stops, before + 20, 300000);
    QObject::disconnect(onStart);
    QObject::disconnect(onStop);
    if (!ran)
        return false;
    std::vector<double> gaps;
    for (size_t i = 0; i + 1 < startAt.size() && i < stopAt.size(); ++i)
        gaps.push_back(double(startAt[i + 1] - stopAt[i]) / 1e6);

    // Lines 20 onwards, so none of them was queued or hinted above.
    const auto later = [&](int i) { return line(20 + i) + QString::number(i); };
    const std::vector<double> plain = readingGaps(engine, later, false);
    const std::vector<double> hinted = readingGaps(engine, later, true);
    if (plain.empty() || hinted.empty())
        return false;

    std::printf("  %-34s %7.2f ms\n", "first line after start-up", firstEver);
    report("hand-over to first audio", handOver);
    report("stop to end of output (AudioStop)", stopToEnd);
    report("stop() call (output silenced)", stopCall);
    report("gap between lines (run of 20)", gaps);
    report("reading gap (stop, then speak)", plain);
    report("reading gap, next line hinted", hinted);
    std::printf("  run: %zu starts, %zu ends; load afterwards %s\n", startAt.size(), stopAt.size(),
                loadAverage().constData());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int only = argc > 2 ? atoi(argv[2]) : 0;

    EspeakEngine engine;
    if (!engine.isUsable()) {
        std::fprintf(stderr, "no voice is usable here\n");
        return 1;
    }
    // The sound server is reached from the audio thread a moment after the voices are made.
    QElapsedTimer connecting;
    connecting.start();
    while (!engine.hasAudioDevice() && connecting.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("audio device: %s; Open JTalk: %s\n",
                engine.hasAudioDevice() ? "yes" : "none (events timed by audio length)",
                engine.hasOpenJTalk() ? "yes" : "not installed");
    for (int n = 1; n <= engine.engineCount(); ++n) {
        if ((only == 0 || only == n) && !measure(engine, n, rounds)) {
            std::fprintf(stderr, "engine %d: an event never came\n", n);
            return 2;
        }
    }
    return 0;
}
