// How fast each voice of the default engine speaks at each speed level, measured as the length of
// the same text's sound as the program plays it (chunks and the pauses between them), with the level
// sent as the speak routine sends it. Prints, per voice, every level's seconds and its speed against
// level 5 (level 5's length over the level's), then level 10 and level 1 against level 5 and whether
// every level is faster than the one below it.
// Usage: bench_voice_speed [engine]   (audio is timed by its length when there is no audio device)

#include "core/GlobalState.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeakRoutine.h"
#include "speech/WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const char *const kJapanese = "Tolvaneへようこそ。ネットワークに接続しています、アップデート情報が更新されています";
const char *const kEnglish = "Welcome to Tolvane. You are online, and there is news of an update.";

// Seconds of audio in the files of `dir` not counted yet.
double newAudioSeconds(const QDir &dir, QStringList &counted)
{
    double seconds = 0;
    for (const QString &name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        if (counted.contains(name))
            continue;
        counted.append(name);
        QByteArray pcm;
        int rate = 0;
        if (WavFile::read(dir.filePath(name), &pcm, &rate) && rate > 0)
            seconds += double(pcm.size() / 2) / rate;
    }
    return seconds;
}

// False when an end never came.
bool measure(EspeakEngine &engine, int n, const QDir &dir, QStringList &counted)
{
    if (!engine.selectEngine(n)) {
        std::printf("engine %d (%s) cannot be selected\n", n, qPrintable(engine.modeName(n)));
        return true;
    }
    const QString text = QString::fromUtf8(engine.languageId(n) == 1033 ? kEnglish : kJapanese);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    std::vector<double> seconds;
    for (qint16 level = 1; level <= 10; ++level) {
        GlobalDef::Set_Speed(level);
        const qsizetype before = stops.size();
        engine.speak(text);
        QElapsedTimer waited;
        waited.start();
        while (stops.size() <= before && waited.elapsed() < 120000)
            stops.wait(1000);
        if (stops.size() <= before)
            return false;
        seconds.push_back(newAudioSeconds(dir, counted));
    }
    std::printf("engine %d: %s\n", n, qPrintable(engine.modeName(n)));
    bool monotone = true;
    for (size_t i = 0; i < seconds.size(); ++i) {
        std::printf("  level %2zu  %6.2f s  %5.2f x\n", i + 1, seconds[i], seconds[4] / seconds[i]);
        monotone = monotone && (i == 0 || seconds[i] < seconds[i - 1]);
    }
    std::printf("  level 10 / level 5: %.2f x (at least 2.5)  level 1 / level 5: %.2f x (at most 0.6)  %s\n",
                seconds[4] / seconds[9], seconds[4] / seconds[0],
                monotone ? "each level faster than the one below" : "NOT faster at every level");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int only = argc > 1 ? atoi(argv[1]) : 0;
    QTemporaryDir wav;
    EspeakEngine engine;
    if (!engine.isUsable() || !wav.isValid()) {
        std::fprintf(stderr, "no voice is usable here\n");
        return 1;
    }
    engine.setWavDirectory(wav.path());
    GlobalState::instance().speechEngine = &engine;
    QStringList counted;
    for (int n = 1; n <= engine.engineCount(); ++n) {
        if ((only == 0 || only == n) && !measure(engine, n, QDir(wav.path()), counted)) {
            std::fprintf(stderr, "engine %d: an end never came\n", n);
            return 2;
        }
    }
    return 0;
}
