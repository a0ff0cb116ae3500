// Soak of the speaking engine on a real audio device: hundreds of texts with stops at random moments,
// as a user reading news with the keys would give them, on a private PulseAudio null sink whose
// monitor is recorded. Every text that was not stopped must be heard for at least 90 % of its
// sound, and the device must never be given up.
// Usage: bench_speech_soak [texts] [engine number] [seed]   (defaults 300, the first engine, 1)
// Needs pulseaudio and pulseaudio-utils (parec); the exit status is 0 only when all was heard, and
// standard error says "no audio device" if the device was ever given up.

#include "PrivateListening.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechEngineFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <cstdio>
#include <memory>

namespace {

const char *const kTexts[] = {
    "ニュースをお伝えします",       "東京は晴れのち曇りです",       "政府は経済対策を発表しました",
    "台風が九州に近づいています",   "株価は三日続けて上がりました", "次の記事です",
    "図書館の利用者が増えています", "以上でニュースを終わります",
};

bool waitFor(QSignalSpy &spy, qsizetype count, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.size() < count && timer.elapsed() < timeoutMs)
        spy.wait(int(timeoutMs - timer.elapsed()));
    return spy.size() >= count;
}

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Said {
    int text = 0;
    SinkRecording::Span window;
    bool stopped = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, atoi(argv[1])) : 300;
    const int engineNumber = argc > 2 ? qMax(1, atoi(argv[2])) : 1;
    QRandomGenerator random(argc > 3 ? quint32(atoi(argv[3])) : 1u);

    // The sound server first, so the first text is heard.
    PrivatePulse pulse;
    // A recorder close to real time, so each text can be found where it was spoken.
    SinkRecording recording(20);
    if (!listeningReady(pulse, recording))
        return 2;
    std::unique_ptr<SpeechEngine> engine(SpeechEngineFactory::create());
    if (!engine->selectEngine(engineNumber)) {
        std::fprintf(stderr, "engine %d cannot be selected\n", engineNumber);
        return 2;
    }
    std::printf("engine %d: %s\n", engineNumber, qPrintable(engine->modeName(engineNumber)));
    QSignalSpy starts(engine.get(), &SpeechEngine::AudioStart);
    QSignalSpy stops(engine.get(), &SpeechEngine::AudioStop);

    // Each text once to its end, with silence around it: how much sound it makes when heard whole.
    const int kinds = int(std::size(kTexts));
    QList<qint64> whole(kinds, 0);
    for (int k = 0; k < kinds; ++k) {
        runFor(400);
        const qint64 from = recording.nowMs();
        engine->speak(QString::fromUtf8(kTexts[k]));
        if (!waitFor(stops, stops.size() + 1))
            return 3;
        runFor(400);
        recording.catchUp();
        whole[k] = recording.soundMsBetween(from, recording.nowMs());
        if (whole[k] < 200) {
            std::fprintf(stderr, "text %d made %lld ms of sound alone: nothing to measure against\n", k,
                         (long long)whole[k]);
            return 3;
        }
    }

    QList<Said> said;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        // Stop-and-speak as the program does for every new text; a third of the texts are cut off.
        Said s;
        s.text = int(random.bounded(kinds));
        s.stopped = random.bounded(3) == 0;
        engine->stop();
        s.window.startMs = recording.nowMs();
        engine->speak(QString::fromUtf8(kTexts[s.text]));
        if (s.stopped) {
            runFor(int(random.bounded(1200)));
        } else if (!waitFor(stops, stops.size() + 1)) {
            std::fprintf(stderr, "text %d never ended\n", i);
            return 1;
        }
        s.window.endMs = recording.nowMs();
        said.append(s);
        runFor(int(random.bounded(300)));
        recording.collect();
    }
    engine->stop();
    runFor(500);
    recording.catchUp();

    int unheard = 0;
    int whole_texts = 0;
    for (qsizetype i = 0; i < said.size(); ++i) {
        const Said &s = said[i];
        if (s.stopped)
            continue;
        ++whole_texts;
        // The sound server's latency may carry the end a little past the end event.
        const qint64 heard = recording.soundMsBetween(s.window.startMs, s.window.endMs + 300);
        if (heard * 10 < whole[s.text] * 9) {
            ++unheard;
            std::printf("text %lld (%s): heard %lld ms of %lld\n", (long long)i, kTexts[s.text], (long long)heard,
                        (long long)whole[s.text]);
        }
    }
    std::printf("%d texts in %.1f s, %d spoken to the end, %d of them not heard whole\n", count,
                double(clock.elapsed()) / 1000, whole_texts, unheard);
    std::printf("starts %lld, ends %lld\n", (long long)starts.size(), (long long)stops.size());
    return unheard == 0 ? 0 : 1;
}
