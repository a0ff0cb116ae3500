/*
 * Runs the espeak-ng engine through real synthesis. The fixture points the engine at a temporary
 * folder where each utterance lands as a .wav, with a key=value .txt read beside it when present.
 * It selects engine 1 and records AudioStart and AudioStop with signal spies. Tests speak, wait
 * until the stop count reaches what they expect, then read the folder in name order to check the
 * voice, the prepared text, parameter values, and the audio's length and loudness. One plain test
 * calls EspeakWorker::prepare directly.
 */
#include "speech/EspeakEngine.h"
#include "speech/EspeakWorker.h"
#include "speech/WavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace
{

using Param = SpeechEngine::Param;

// Real synthesis and audio-length timing happen here, so waits are generous.
constexpr int kWaitMs = 30000;

struct Utterance {
    QByteArray pcm;
    int rate = 0;
    QHash<QString, QString> info;

    // pcm.size() / 2 counts 16-bit samples and treats them as one channel. For example, 44,100
    // bytes at 22,050 Hz give one second. A zero rate returns 0 instead of dividing by zero.
    double seconds() const { return rate ? double(pcm.size() / 2) / rate : 0; }
    // Root mean square of the samples, giving 0 for empty audio. The tests treat anything above
    // 300 as audible and anything below 1 as silence.
    double rms() const
    {
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        const qsizetype n = pcm.size() / 2;
        double sum = 0;
        for (qsizetype i = 0; i < n; ++i)
            sum += double(s[i]) * s[i];
        return n ? std::sqrt(sum / double(n)) : 0;
    }
};

class EspeakEngineTest : public ::testing::Test
{
protected:
    // The spies connect to engine, which is declared before them and so already exists when they
    // are built.
    EspeakEngineTest() : starts(&engine, &SpeechEngine::AudioStart), stops(&engine, &SpeechEngine::AudioStop)
    {
        // The folder is set before any speak, so every utterance from the test lands where
        // utterances() looks.
        engine.setWavDirectory(wavDir.path());
    }
    void SetUp() override
    {
        if (!engine.isUsable())
            GTEST_SKIP() << "espeak-ng cannot start here";
        // Engine 1 is the Japanese voice, whose languageId is 1041 as
        // EnginesAreJapaneseThenEnglish checks.
        ASSERT_TRUE(engine.selectEngine(1));
    }

    // Waits until `count` texts have ended.
    bool waitForStops(qsizetype count)
    {
        QElapsedTimer timer;
        timer.start();
        // One wait can return after a single signal, so the loop waits again with whatever remains
        // of the overall budget.
        while (stops.size() < count && timer.elapsed() < kWaitMs)
            stops.wait(kWaitMs - int(timer.elapsed()));
        return stops.size() >= count;
    }

    // The utterances written so far, in order.
    QList<Utterance> utterances() const
    {
        QList<Utterance> out;
        const QDir dir(wavDir.path());
        // Files are taken in name order, and the index checks in the tests rely on that order
        // matching the order of speaking.
        for (const QString &name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
            Utterance u;
            WavFile::read(dir.filePath(name), &u.pcm, &u.rate);
            QFile info(dir.filePath(QString(name).replace(QStringLiteral(".wav"), QStringLiteral(".txt"))));
            if (info.open(QIODevice::ReadOnly)) {
                // Each line splits at its first '=', so a value may itself contain '='. eq > 0
                // skips lines with no key.
                for (const QString &line : QString::fromUtf8(info.readAll()).split(QLatin1Char('\n'))) {
                    const qsizetype eq = line.indexOf(QLatin1Char('='));
                    if (eq > 0)
                        u.info.insert(line.left(eq), line.mid(eq + 1));
                }
            }
            out.append(u);
        }
        return out;
    }

    QTemporaryDir wavDir;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    QSignalSpy starts;
    QSignalSpy stops;
};

TEST_F(EspeakEngineTest, JapaneseWithKanjiIsReadInKanaAndSoundsForItsLength)
{
    ASSERT_TRUE(engine.speak(QStringLiteral("今日は東京で新しい会議が開かれました。")));
    ASSERT_TRUE(waitForStops(1));
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(stops.size(), 1);

    const QList<Utterance> spoken = utterances();
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_EQ(spoken[0].info.value("voice"), "ja");
    EXPECT_EQ(spoken[0].info.value("text"), QStringLiteral("キョーワトーキョーデアタラシイカイギガヒラカレマシタ。"));
    // About 25 morae at the normal rate: some seconds of speech, not a blip, not minutes.
    EXPECT_GT(spoken[0].seconds(), 1.5);
    EXPECT_LT(spoken[0].seconds(), 10.0);
    EXPECT_GT(spoken[0].rms(), 300.0) << "the audio is silent";
}

TEST(EspeakWorker, PreparesTextForEspeak)
{
    std::atomic<quint64> none{0};
    EspeakWorker worker(&none);
    struct Case {
        const char *text;
        bool japanese;
        const char *expected;
    };
    // Each case is input text, whether the voice is Japanese, and the expected prepared text.
    const Case cases[] = {
        {"今日は", true, "キョーワ"},                           // pronunciation, not the reading キョウハ
        {"２０２４年に", true, "ニセンニジュウヨネンニ"},       // full-width digits are made narrow, then read
        {"ＮＨＫ ニュース", true, "エヌエイチケー ニュース"},   // the space between words stays
        {"Hello world と言う", true, "ヘロー ワールド トイウ"}, // Latin words said from their English sound
        {"ｶﾞｷﾞ", true, "ガギ"},
        {"２０２４年", false, "2024年"}, // English voice: normalised only
        {"", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(worker.prepare(QString::fromUtf8(c.text), c.japanese), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(EspeakEngineTest, StopCutsShortWithOneEndAndTheNextTextKeepsItsOwnEnd)
{
    const QString longText = QStringLiteral("本日は晴天なり。").repeated(12);
    QElapsedTimer clock;
    clock.start();
    engine.speak(longText);
    ASSERT_TRUE(starts.wait(kWaitMs));
    // Synthesis runs far ahead of playback: once the whole text is made, stop while it plays.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !utterances().isEmpty(); }, kWaitMs));
    engine.stop();
    ASSERT_TRUE(waitForStops(1));
    const qint64 cutAfterMs = clock.elapsed();
    EXPECT_EQ(stops.size(), 1);
    EXPECT_FALSE(engine.isBusy());

    // A new text right after a stop: its end must be its own, after its own audio.
    engine.speak(QStringLiteral("本日は晴天なり。"));
    engine.stop();
    clock.restart();
    engine.speak(QStringLiteral("次のニュースです。"));
    ASSERT_TRUE(waitForStops(2));
    const qint64 secondMs = clock.elapsed();
    EXPECT_EQ(stops.size(), 2) << "the overtaken stop is dropped";

    const QList<Utterance> spoken = utterances();
    ASSERT_GE(spoken.size(), 2);
    // The cut counts as real only if it came before half of the long text's audio length.
    EXPECT_LT(double(cutAfterMs) / 1000, spoken.first().seconds() / 2) << "stop did not cut the long text short";
    // The 0.9 factor allows for timer slack while still catching an end that fires well before the
    // audio could have played.
    EXPECT_GE(double(secondMs) / 1000, spoken.last().seconds() * 0.9) << "the new text ended before its audio";
    EXPECT_EQ(spoken.last().info.value("text"), QStringLiteral("ツギノニュースデス。"));
}

TEST_F(EspeakEngineTest, ValuesReachEspeakWithinItsLimits)
{
    struct Step {
        Param param;
        int value;
        const char *key;
        int expected;
    };
    // Out-of-range values are clamped: speed 1000 becomes rate 490 and -1000 becomes 80, pitch -3
    // becomes 0, and volume 999 becomes 200.
    const Step steps[] = {
        {Param::Speed, 1000, "rate", 490}, {Param::Pitch, -3, "pitch", 0},    {Param::Volume, 999, "volume", 200},
        {Param::Speed, -1000, "rate", 80}, {Param::Pitch, 100, "pitch", 100}, {Param::Volume2, 0, "volume", 0},
    };
    // Each setValue applies to the speak that follows it, and all six are queued without waiting.
    for (const Step &s : steps) {
        engine.setValue(s.param, s.value);
        engine.speak(QStringLiteral("テスト"));
    }
    ASSERT_TRUE(waitForStops(std::size(steps)));
    const QList<Utterance> spoken = utterances();
    ASSERT_EQ(spoken.size(), qsizetype(std::size(steps)));
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(spoken[i].info.value(steps[i].key).toInt(), steps[i].expected) << "step " << i;
    // spoken[2] still uses speed 1000 (rate 490) while spoken[3] uses 80, so the slowest clip must
    // last more than twice as long.
    EXPECT_GT(spoken[3].seconds(), spoken[2].seconds() * 2) << "the slowest rate is not slower";
    EXPECT_GT(spoken[2].rms(), 300.0);
    EXPECT_LT(spoken[5].rms(), 1.0) << "volume 0 is not silent";
}

TEST_F(EspeakEngineTest, EnginesAreJapaneseThenEnglish)
{
    ASSERT_EQ(engine.engineCount(), 2);
    EXPECT_EQ(engine.languageId(1), 1041);
    EXPECT_EQ(engine.languageId(2), 1033);
    // An index past the two engines gives 0, and modeName(0) gives an empty string.
    EXPECT_EQ(engine.languageId(3), 0);
    EXPECT_EQ(engine.modeName(0), QString());
    ASSERT_TRUE(engine.selectEngine(2));
    engine.speak(QStringLiteral("News at ten"));
    ASSERT_TRUE(waitForStops(1));
    const QList<Utterance> spoken = utterances();
    ASSERT_EQ(spoken.size(), 1);
    EXPECT_EQ(spoken[0].info.value("voice"), "en");
    EXPECT_EQ(spoken[0].info.value("text"), "News at ten");
    EXPECT_GT(spoken[0].rms(), 300.0);
}

} // namespace
