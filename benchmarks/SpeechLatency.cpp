// Speech latency of the espeak-ng engine, as a user hears it:
//  - hand-over: from speak() with a 20-character Japanese line with kanji to the first audio going out;
//  - stop: from stop() to the end of output (the AudioStop the program waits for);
//  - gap: in a run of 20 queued lines, from the end of one line to the start of the next.
// Usage: bench_speech_latency [rounds]   (with no audio device, audio is timed, not heard)

#include "speech/EspeakEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

const char *const kLines[] = {
    "今日の東京は晴れ、最高気温は二十五度です", "政府は新しい経済対策を来週発表する予定",
    "大阪で開かれた国際会議に多くの人が参加",   "台風十号は今夜九州の南の海上を北へ進む",
    "図書館の利用者数が三年ぶりに増加しました",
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
        std::printf("%-34s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    std::printf("%-34s n=%-3zu p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms\n", what, ms.size(), at(0.5), at(0.95),
                ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    EspeakEngine engine;
    if (!engine.isUsable() || !engine.selectEngine(1)) {
        std::fprintf(stderr, "espeak-ng is not usable here\n");
        return 1;
    }
    std::printf("audio device: %s\n", engine.hasAudioDevice() ? "yes" : "none (events timed by audio length)");
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    QElapsedTimer clock;
    clock.start();

    std::vector<double> handOver, stopToEnd;
    double firstEver = -1;
    for (int i = 0; i <= rounds; ++i) {
        const qint64 t0 = clock.nsecsElapsed();
        engine.speak(QString::fromUtf8(kLines[i % std::size(kLines)]));
        if (!waitFor(starts, i + 1))
            return 2;
        const double startMs = double(clock.nsecsElapsed() - t0) / 1e6;
        // Let it play a little, as a user would before pressing a key.
        QElapsedTimer playing;
        playing.start();
        while (playing.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 t1 = clock.nsecsElapsed();
        engine.stop();
        if (!waitFor(stops, i + 1))
            return 3;
        const double stopMs = double(clock.nsecsElapsed() - t1) / 1e6;
        if (i == 0) {
            firstEver = startMs; // loads the Japanese voice and the dictionary
            continue;
        }
        handOver.push_back(startMs);
        stopToEnd.push_back(stopMs);
    }

    // A run of 20 lines: the end of each and the start of the next.
    std::vector<qint64> startAt, stopAt;
    QObject::connect(&engine, &SpeechEngine::AudioStart, [&] { startAt.push_back(clock.nsecsElapsed()); });
    QObject::connect(&engine, &SpeechEngine::AudioStop, [&] { stopAt.push_back(clock.nsecsElapsed()); });
    const qsizetype before = stops.size();
    for (int i = 0; i < 20; ++i)
        engine.speak(QString::fromUtf8(kLines[i % std::size(kLines)]));
    if (!waitFor(stops, before + 20, 300000))
        return 4;
    std::printf("run: %zu starts, %zu ends\n", startAt.size(), stopAt.size());
    std::vector<double> gaps;
    for (size_t i = 0; i + 1 < startAt.size() && i < stopAt.size(); ++i)
        gaps.push_back(double(startAt[i + 1] - stopAt[i]) / 1e6);

    std::printf("first line after start-up            %7.2f ms\n", firstEver);
    report("hand-over to first audio", handOver);
    report("stop to end of output", stopToEnd);
    report("gap between lines (run of 20)", gaps);
    return 0;
}
