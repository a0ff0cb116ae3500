// How soon a stop is heard: the default engine's voice plays a long text on a private PulseAudio null
// sink, and stop() is called once it sounds; the sink's recorded monitor shows how long the sound
// went on after the call. The moment of the call is placed on the recording's time line by the wall
// clock, which puts it a few tens of milliseconds off either way: the figures are the recording's.
// Usage: bench_heard_stop [rounds] [engine]   (defaults 30, the first engine)
// Needs pulseaudio and pulseaudio-utils (parec).

#include "LatencyReport.h"
#include "PrivateListening.h"
#include "speech/EspeakEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 30;
    const int engineNumber = argc > 2 ? qMax(1, atoi(argv[2])) : 1;

    PrivatePulse pulse;
    SinkRecording recording(20);
    if (!listeningReady(pulse, recording))
        return 2;
    EspeakEngine engine;
    if (!QTest::qWaitFor([&] { return engine.hasAudioDevice(); }, 5000) || !engine.selectEngine(engineNumber)) {
        std::fprintf(stderr, "no voice reaches the private sound server\n");
        return 2;
    }
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    const QString text = QStringLiteral("本日は晴天なり。").repeated(8);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        engine.stop();
        recording.catchUp();
        const qint64 before = recording.recordedMs();
        engine.speak(text);
        if (!QTest::qWaitFor([&] { return starts.size() > i; }, 30000))
            return 3;
        // Once it has been heard for a moment, as a listener would before the next key.
        if (recording.soundStartAfter(before, 5000, [] { return true; }) < 0)
            continue;
        QTest::qWait(300);
        recording.collect();
        const qint64 stopAt = recording.nowMs();
        engine.stop();
        recording.catchUp();
        qint64 end = -1;
        for (const SinkRecording::Span &s : recording.sound(0, 0)) {
            if (s.startMs <= stopAt && s.endMs >= stopAt - 100)
                end = qMax(end, s.endMs);
        }
        if (end >= 0)
            ms.push_back(double(qMax<qint64>(0, end - stopAt)));
    }
    std::printf("engine %d (%s), %d rounds\n", engineNumber, qPrintable(engine.modeName(engineNumber)), rounds);
    reportLatency("stop() to silence", ms, 40);
    return 0;
}
