#include "speech/AudioPlayer.h"
#include "speech/EspeakEngine.h"
#include "speech/WavFile.h"
#include "speech/WavePlayer.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

constexpr int kWaitMs = 30000;

bool waitFor(QSignalSpy &spy, qsizetype count)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.size() < count && timer.elapsed() < kWaitMs)
        spy.wait(kWaitMs - int(timer.elapsed()));
    return spy.size() >= count;
}

// Milliseconds of sound in each utterance made for texts other than those holding `skip`, told by the
// note the synthesizers write beside each WAV file (what they were given, in kana or as written).
// Each is measured at its own rate: a text Open JTalk hands to espeak-ng leaves files of both.
QList<qint64> utteranceSoundMsWithout(const QString &dir, const QStringList &skip)
{
    QList<qint64> kept;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        QFile note(QDir(dir).filePath(name.chopped(4) + QStringLiteral(".txt")));
        const QString said = note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
        if (std::any_of(skip.begin(), skip.end(), [&](const QString &s) { return said.contains(s); }))
            continue;
        QByteArray pcm;
        int rate = 0;
        if (WavFile::read(QDir(dir).filePath(name), &pcm, &rate))
            kept.append(SinkRecording::soundMs(pcm, rate));
    }
    return kept;
}

// The voices reach the private server from the audio thread, a moment after they are made.
bool serverAnswers()
{
    return QTest::qWaitFor([] { return AudioPlayer::hasDevice(); }, 5000);
}

double lastUtteranceSeconds(const QString &dir)
{
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    QByteArray pcm;
    int rate = 0;
    if (names.isEmpty() || !WavFile::read(QDir(dir).filePath(names.last()), &pcm, &rate) || rate == 0)
        return 0;
    return double(pcm.size() / 2) / rate;
}

TEST(EspeakOnAnAudioDevice, PlaysToTheEndStopsAtOnceAndKeepsEachTextsOwnEnd)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    QTemporaryDir wavDir;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    ASSERT_TRUE(serverAnswers());
    engine.setWavDirectory(wavDir.path());
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);

    // Played to the end: the end comes when the device has played it, not before.
    QElapsedTimer clock;
    clock.start();
    engine.speak(QStringLiteral("今日は晴れです。"));
    ASSERT_TRUE(waitFor(stops, 1));
    EXPECT_EQ(starts.size(), 1);
    EXPECT_GE(double(clock.elapsed()) / 1000, lastUtteranceSeconds(wavDir.path()) * 0.9);

    // Stopped: one end, long before the audio would have run out.
    engine.speak(QStringLiteral("本日は晴天なり。").repeated(12));
    ASSERT_TRUE(waitFor(starts, 2));
    clock.restart();
    engine.stop();
    ASSERT_TRUE(waitFor(stops, 2));
    EXPECT_LT(clock.elapsed(), 1000);

    // A text right after a stop plays whole and ends once.
    engine.speak(QStringLiteral("本日は晴天なり。"));
    engine.stop();
    clock.restart();
    engine.speak(QStringLiteral("次のニュースです。"));
    ASSERT_TRUE(waitFor(stops, 3));
    EXPECT_GE(double(clock.elapsed()) / 1000, lastUtteranceSeconds(wavDir.path()) * 0.9);
    EXPECT_EQ(stops.size(), 3);
    EXPECT_FALSE(engine.isBusy());
}

// The voice ended while it speaks (the program quitting mid-sentence) ends there: nothing else the
// program has waiting runs while the voice and its device are half gone.
TEST(EspeakOnAnAudioDevice, EndsMidSentenceWithoutRunningAnythingElse)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    auto engine = std::make_unique<EspeakEngine>(EspeakEngine::withoutOpenJTalk());
    if (!engine->isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    ASSERT_TRUE(serverAnswers());
    ASSERT_TRUE(engine->selectEngine(1));
    QSignalSpy starts(engine.get(), &SpeechEngine::AudioStart);
    engine->speak(QStringLiteral("本日は晴天なり。").repeated(12));
    ASSERT_TRUE(waitFor(starts, 1));

    bool ending = false;
    bool ranMeanwhile = false;
    QObject elsewhere;
    QMetaObject::invokeMethod(
        &elsewhere, [&] { ranMeanwhile = ending; }, Qt::QueuedConnection);
    ending = true;
    engine.reset();
    ending = false;
    EXPECT_FALSE(ranMeanwhile);
}

// A stop between texts, with the device idle or busy, never costs the voice: every text after it is
// heard, which only the sink's own recording can tell. For each kind of voice.
class VoiceOnAnAudioDevice : public ::testing::TestWithParam<bool>
{
};

TEST_P(VoiceOnAnAudioDevice, IsHeardAfterEveryStop)
{
    const bool openJTalk = GetParam();
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    SinkRecording recording;
    if (!recording.why().isEmpty())
        GTEST_SKIP() << qPrintable(recording.why());
    QTemporaryDir wavDir;
    const auto engine =
        openJTalk ? std::make_unique<EspeakEngine>() : std::make_unique<EspeakEngine>(EspeakEngine::withoutOpenJTalk());
    if (!engine->isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    if (openJTalk && !engine->modeName(1).startsWith(QLatin1String("Open JTalk")))
        GTEST_SKIP() << "Open JTalk is not installed";
    ASSERT_TRUE(serverAnswers());
    engine->setWavDirectory(wavDir.path());
    ASSERT_TRUE(engine->selectEngine(1));
    QSignalSpy starts(engine.get(), &SpeechEngine::AudioStart);
    QSignalSpy stops(engine.get(), &SpeechEngine::AudioStop);

    const QStringList texts = {QStringLiteral("ニュースをお伝えします"), QStringLiteral("天気は晴れです"),
                               QStringLiteral("気温は高いでしょう"), QStringLiteral("以上です")};
    // Stop and speak after a text that finished; once also with a long text cut off as it starts.
    for (const QString &text : texts) {
        engine->stop();
        engine->speak(text);
        ASSERT_TRUE(waitFor(stops, stops.size() + 1)) << qPrintable(text);
        if (&text == &texts[1]) {
            engine->speak(QStringLiteral("本日は晴天なり。").repeated(12));
            ASSERT_TRUE(waitFor(starts, starts.size() + 1));
            engine->stop();
            ASSERT_TRUE(waitFor(stops, stops.size() + 1));
        }
    }
    EXPECT_TRUE(engine->hasAudioDevice());
    recording.catchUp();

    // The recorder keeps the sound server's own pace (it asks for no low latency, which would wake
    // the sink more often than a player alone does), so its time line is only roughly the test's:
    // what counts is that the texts' sound is all there.
    // The cut text's audio, whole or in part, is told by its words (as given to either synthesizer).
    const QList<qint64> uncut =
        utteranceSoundMsWithout(wavDir.path(), {QStringLiteral("晴天"), QStringLiteral("ホンジツ")});
    ASSERT_GE(uncut.size(), texts.size());
    const qint64 sent = std::accumulate(uncut.begin(), uncut.end(), qint64(0));
    const qint64 heard = SinkRecording::soundMs(recording.pcm(), SinkRecording::kRate);
    EXPECT_GE(heard, sent * 9 / 10) << "heard " << heard << " ms of " << sent;
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceOnAnAudioDevice, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("OpenJTalk") : std::string("EspeakNg");
                         });

// The start sound before another program opens: the call returns once the sound has been heard.
TEST(StartSoundOnAnAudioDevice, ReturnsOnlyWhenTheSoundHasPlayed)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(serverAnswers());
    const QString sound = QDir(QStringLiteral(TOLVANE_DATA)).filePath(QStringLiteral("ir_begin.wav"));
    QByteArray pcm;
    int rate = 0;
    ASSERT_TRUE(WavFile::read(sound, &pcm, &rate));
    const double seconds = double(pcm.size() / 2) / rate;

    SinkRecording recording;
    if (!recording.why().isEmpty())
        GTEST_SKIP() << qPrintable(recording.why());

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WavePlayer::playToEnd(sound));
    // Played, not merely handed over: the call took the sound's length and the sink heard it whole.
    // Only a hang is bounded, generously, since a busy machine may be slow to report the end.
    EXPECT_GE(double(clock.elapsed()) / 1000, seconds * 0.9);
    EXPECT_LT(double(clock.elapsed()) / 1000, seconds + 30.0);
    recording.catchUp();
    // A sound this short loses its soft edges to the sink's resampling; most of it must be there.
    EXPECT_GE(SinkRecording::soundMs(recording.pcm(), SinkRecording::kRate), SinkRecording::soundMs(pcm, rate) / 2);
}

} // namespace
