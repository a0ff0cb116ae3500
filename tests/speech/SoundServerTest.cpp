#include "speech/EspeakEngine.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 30000;
const QString kLongText = QStringLiteral("本日は晴天なり。").repeated(12);

bool waitFor(QSignalSpy &spy, qsizetype count, int timeoutMs = kWaitMs)
{
    return QTest::qWaitFor([&] { return spy.size() >= count; }, timeoutMs);
}

// The voices reach the private server from the audio thread, a moment after they are made.
bool serverAnswers(const EspeakEngine &engine)
{
    return QTest::qWaitFor([&] { return engine.hasAudioDevice(); }, 5000);
}

// The sink inputs (streams) of the private server, each as "<index> <sample format>".
QStringList sinkInputs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished(10000);
    QStringList inputs;
    for (const QString &line : QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() >= 5)
            inputs.append(fields[0] + QLatin1Char(' ') + fields[4]);
    }
    return inputs;
}

// One pactl order to the private server, done.
bool pactlDone(const QStringList &arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    return pactl.waitForFinished(10000) && pactl.exitCode() == 0;
}

bool moveSinkInput(const QString &index, const QString &sink)
{
    return pactlDone({QStringLiteral("move-sink-input"), index, sink});
}

// The next text, spoken now, is heard on `sink` within a second.
void expectNextTextHeard(EspeakEngine &engine, const QString &sink, const char *notHeard)
{
    SinkRecording recording(20, sink);
    ASSERT_TRUE(recording.why().isEmpty()) << qPrintable(recording.why());
    recording.collect();
    const qint64 from = recording.nowMs();
    engine.speak(QStringLiteral("次のニュースです。"));
    const double ms = recording.soundStartAfter(from, 1000, [] { return true; });
    EXPECT_GE(ms, 0) << notHeard;
    EXPECT_LT(ms, 1000);
}

// What espeak-ng was given, from the notes beside its WAV files.
QString espeakGiven(const QString &dir)
{
    QString all;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("utterance-*.txt")}, QDir::Files, QDir::Name)) {
        QFile note(QDir(dir).filePath(name));
        if (note.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(note.readAll());
    }
    return all;
}

// A stream the user moved to another output stays there: the text cut off by a stop, the next text,
// and a text of the program's other voice (whose stream follows) are all heard on that output.
TEST(ASoundServer, KeepsTheVoiceOnTheOutputTheUserMovedItTo)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(pulse.addSink(QStringLiteral("other")));
    EspeakEngine engine;
    if (!engine.isUsable() || !engine.modeName(1).startsWith(QLatin1String("Open JTalk")))
        GTEST_SKIP() << "Open JTalk is not installed";
    ASSERT_TRUE(serverAnswers(engine));
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);

    engine.speak(kLongText);
    ASSERT_TRUE(waitFor(starts, 1));
    // Both voices' streams are there; the user moves Open JTalk's (48 kHz) while it speaks.
    QStringList inputs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (inputs = sinkInputs()).size() >= 2; }, 5000))
        << qPrintable(inputs.join(QLatin1Char('|')));
    const auto openJTalk = std::find_if(inputs.cbegin(), inputs.cend(),
                                        [](const QString &i) { return i.contains(QLatin1String("48000Hz")); });
    ASSERT_NE(openJTalk, inputs.cend()) << qPrintable(inputs.join(QLatin1Char('|')));
    ASSERT_TRUE(moveSinkInput(openJTalk->section(QLatin1Char(' '), 0, 0), QStringLiteral("other")));
    SinkRecording onDefault(0, QStringLiteral("null"));
    SinkRecording onOther(0, QStringLiteral("other"));
    ASSERT_TRUE(onDefault.why().isEmpty() && onOther.why().isEmpty()) << qPrintable(onDefault.why() + onOther.why());

    engine.stop();
    ASSERT_TRUE(waitFor(stops, 1));
    engine.speak(QStringLiteral("天気は晴れです"));
    ASSERT_TRUE(waitFor(stops, 2));
    ASSERT_TRUE(engine.selectEngine(2));
    engine.speak(QStringLiteral("以上です"));
    ASSERT_TRUE(waitFor(stops, 3));
    onDefault.catchUp();
    onOther.catchUp();
    EXPECT_GE(SinkRecording::soundMs(onOther.pcm(), SinkRecording::kRate), 800);
    EXPECT_LT(SinkRecording::soundMs(onDefault.pcm(), SinkRecording::kRate), 100);
}

// The output the voice was moved to is not there when the server is started again (unplugged while
// it was away): the next text is heard on the server's own choice, at once.
TEST(ASoundServer, HearsTheVoiceOnTheDefaultWhenTheChosenOutputIsGone)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(pulse.addSink(QStringLiteral("other")));
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    ASSERT_TRUE(serverAnswers(engine));
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    engine.speak(kLongText);
    ASSERT_TRUE(waitFor(starts, 1));
    QStringList inputs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(inputs = sinkInputs()).isEmpty(); }, 5000));
    ASSERT_TRUE(moveSinkInput(inputs.first().section(QLatin1Char(' '), 0, 0), QStringLiteral("other")));
    engine.stop();
    ASSERT_TRUE(waitFor(stops, 1));

    pulse.kill();
    ASSERT_TRUE(pulse.startWithoutAddedSinks()) << qPrintable(pulse.why());
    ASSERT_TRUE(serverAnswers(engine));
    expectNextTextHeard(engine, QStringLiteral("null"), "not heard");
}

// The voice moved to another output and back onto the default follows the default again: after a
// restart of the server, whose default is now the other output, it is heard there.
TEST(ASoundServer, FollowsTheDefaultAgainOnceMovedBackOntoIt)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    ASSERT_TRUE(pulse.addSink(QStringLiteral("other")));
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    ASSERT_TRUE(serverAnswers(engine));
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    engine.speak(kLongText);
    ASSERT_TRUE(waitFor(starts, 1));
    QStringList inputs;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(inputs = sinkInputs()).isEmpty(); }, 5000));
    const QString input = inputs.first().section(QLatin1Char(' '), 0, 0);
    ASSERT_TRUE(moveSinkInput(input, QStringLiteral("other")));
    QTest::qWait(300);
    ASSERT_TRUE(moveSinkInput(input, QStringLiteral("null")));
    QTest::qWait(300);
    engine.stop();
    ASSERT_TRUE(waitFor(stops, 1));

    pulse.kill();
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    ASSERT_TRUE(pactlDone({QStringLiteral("set-default-sink"), QStringLiteral("other")}));
    ASSERT_TRUE(serverAnswers(engine));
    expectNextTextHeard(engine, QStringLiteral("other"), "not heard on the new default");
}

// The server killed as a text plays: that text ends once, when it would have been heard; the loss is
// told, and once the server is started again the next text is heard, with the word that the voice is
// back.
TEST(ASoundServer, KilledAndBackCostsOneTextItsSoundAndNoMore)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    QTemporaryDir wav;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    engine.setWavDirectory(wav.path());
    ASSERT_TRUE(serverAnswers(engine));
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);

    QElapsedTimer clock;
    clock.start();
    engine.speak(kLongText);
    ASSERT_TRUE(waitFor(starts, 1));
    pulse.kill();
    ASSERT_TRUE(waitFor(stops, 1));
    // Its length in espeak-ng's own audio: about ten seconds.
    EXPECT_GE(clock.elapsed(), 8000);
    QTest::qWait(500);
    EXPECT_EQ(stops.size(), 1);
    EXPECT_FALSE(engine.hasAudioDevice());

    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    expectNextTextHeard(engine, QStringLiteral("null"), "not heard");
    ASSERT_TRUE(waitFor(stops, 2));
    // espeak-ng is given the text's reading in kana.
    EXPECT_TRUE(espeakGiven(wav.path()).contains(QStringLiteral("オンセイガモドリマシタ。ツギノニュースデス。")))
        << qPrintable(espeakGiven(wav.path()));
}

// An output that takes the voice's audio and plays none of it (suspended, as a stalled device is):
// the silence is told as a loss, and the voice is not said to be back while the output still plays
// nothing, however often the connection is tried afresh; once it plays again, the text after the
// first one heard begins with the word that the voice is back.
TEST(ASoundServer, TellsASilentOutputAsALossAndItsReturnOnlyOnceHeard)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    QTemporaryDir wav;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    engine.setWavDirectory(wav.path());
    ASSERT_TRUE(serverAnswers(engine));
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    const auto suspend = [](bool on) {
        return pactlDone({QStringLiteral("suspend-sink"), QStringLiteral("null"), QLatin1String(on ? "1" : "0")});
    };

    ASSERT_TRUE(suspend(true));
    // Long enough for the connection to be given up and made again more than once.
    engine.speak(kLongText);
    QTest::qWait(7000);
    engine.speak(QStringLiteral("次のニュースです。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return espeakGiven(wav.path()).contains(QStringLiteral("ツギノニュースデス")); },
                                kWaitMs));
    EXPECT_FALSE(espeakGiven(wav.path()).contains(QStringLiteral("オンセイガモドリマシタ")))
        << qPrintable(espeakGiven(wav.path()));

    ASSERT_TRUE(suspend(false));
    ASSERT_TRUE(waitFor(stops, 1));
    engine.speak(QStringLiteral("以上です。"));
    ASSERT_TRUE(waitFor(stops, 2));
    EXPECT_TRUE(espeakGiven(wav.path()).contains(QStringLiteral("オンセイガモドリマシタ。イジョ")))
        << qPrintable(espeakGiven(wav.path()));
}

} // namespace
