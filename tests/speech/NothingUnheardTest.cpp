#include "speech/AudioPlayer.h"
#include "speech/CShosaiYomi.h"
#include "speech/EspeakEngine.h"
#include "speech/mSpeakTextBox.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Param = SpeechEngine::Param;

// The default voice on a private sound server, listened to: every text handed over is heard, also
// one Open JTalk has no sound for and one it hangs on.
class NothingUnheard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = OpenJTalkSynth::Files::installed();
        if (!files.missing().isEmpty())
            GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
        if (!pulse.why().isEmpty())
            GTEST_SKIP() << qPrintable(pulse.why());
        recording = std::make_unique<SinkRecording>(20);
        if (!recording->why().isEmpty())
            GTEST_SKIP() << qPrintable(recording->why());
        // The symbols' names, as the program loads them at start.
        ASSERT_TRUE(mSpeakTextBox::readings().InitInstance(QStringLiteral(TOLVANE_DATA)));
    }

    std::unique_ptr<EspeakEngine> engine(const OpenJTalkSynth::Files &with)
    {
        auto e = std::make_unique<EspeakEngine>(with);
        // The voice reaches the private server from the audio thread, a moment after it is made.
        if (!QTest::qWaitFor([&] { return e->hasAudioDevice(); }, 5000) || !e->selectEngine(1))
            return nullptr;
        e->setWavDirectory(wav.path());
        e->setValue(Param::Speed, e->maximum(Param::Speed));
        return e;
    }

    // Milliseconds from handing `text` over to its first sound; -1 when none came within `limitMs`.
    double heard(SpeechEngine &e, const QString &text, int limitMs)
    {
        e.stop();
        // Quiet first, then in: everything up to this moment is recorded, and from here any sound is
        // the text's. The moment is the recording's own, for on a busy machine its pieces fall behind
        // the clock.
        recording->catchUp();
        recording->catchUp();
        const qint64 from = recording->recordedMs();
        e.speak(text);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < limitMs + 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            recording->collect();
            for (const SinkRecording::Span &s : recording->sound(0, 20)) {
                // Loudness is measured in windows: a sound that starts at once may fall in the
                // window the moment is in.
                if (s.endMs > from)
                    return double(qMax<qint64>(0, s.startMs - from));
            }
        }
        return -1;
    }

    // What each synthesizer was given, in order: "openjtalk" chunks or espeak-ng "utterance"s.
    QStringList given(const QString &prefix) const
    {
        QStringList texts;
        const QDir dir(wav.path());
        for (const QString &name : dir.entryList({prefix + QStringLiteral("-*.txt")}, QDir::Files, QDir::Name)) {
            QFile note(dir.filePath(name));
            if (!note.open(QIODevice::ReadOnly))
                continue;
            for (const QString &line : QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("text=")))
                    texts.append(line.mid(5));
            }
        }
        return texts;
    }

    // Open JTalk with an open_jtalk that never ends.
    OpenJTalkSynth::Files hanging()
    {
        OpenJTalkSynth::Files with = files;
        with.program = dir.filePath(QStringLiteral("open_jtalk"));
        QFile script(with.program);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return with;
    }

    // Open JTalk with an open_jtalk that never ends when its text comes while `flag` exists, and is the
    // real one after.
    OpenJTalkSynth::Files hangingWhile(const QString &flag)
    {
        OpenJTalkSynth::Files with = files;
        with.program = dir.filePath(QStringLiteral("open_jtalk"));
        QFile script(with.program);
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("#!/bin/sh\ntext=$(cat)\nif [ -e '%1' ]; then exec sleep 600; fi\n"
                                        "printf '%s' \"$text\" | exec '%2' \"$@\"\n")
                             .arg(flag, files.program)
                             .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return with;
    }

    OpenJTalkSynth::Files files;
    PrivatePulse pulse;
    std::unique_ptr<SinkRecording> recording;
    QTemporaryDir wav;
    QTemporaryDir dir;
};

// A line of emoji, of symbols or of marks alone: Open JTalk says the names of its characters, at
// once, and what a line that shows nothing holds; one whose letters Open JTalk cannot say at all is
// read by espeak-ng.
TEST_F(NothingUnheard, ATextWithNothingOpenJTalkCanSayIsHeardAtOnce)
{
    auto e = engine(files);
    if (!e)
        GTEST_SKIP() << "the private sound server does not answer";
    struct Case {
        const char *name;
        QString text;
        const char *voice;
        QString given;
    };
    const Case cases[] = {
        {"emoji", QStringLiteral("😀🎉👍🏻").repeated(34), "openjtalk", QStringLiteral("にっこり笑う")},
        {"symbols", QStringLiteral("★☆→※").repeated(5), "openjtalk", QStringLiteral("クロボシ")},
        {"marks alone", QString(200, QChar(0x0301)), "openjtalk", QStringLiteral("結合文字")},
        {"emoji newer than Qt's tables", QStringLiteral("🩷🩶🫨"), "openjtalk", QStringLiteral("ピンクハート")},
        {"kanji no voice reads", QString::fromUtf16(u"\U00031350"), "openjtalk", QStringLiteral("漢字")},
        {"an icon font's characters", QString::fromUtf16(u"\uE000\uF8FF"), "openjtalk", QStringLiteral("私用文字")},
        {"nothing visible", QString::fromUtf16(u"\u200B\u200F\u2060"), "openjtalk", QStringLiteral("空白")},
        {"a script Open JTalk does not read", QStringLiteral("안녕하세요"), "utterance", QStringLiteral("안녕하세요")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = given(QLatin1String(c.voice)).size();
        const double ms = heard(*e, c.text, 1000);
        EXPECT_GE(ms, 0) << "never heard";
        EXPECT_LT(ms, 1000);
        // espeak-ng notes what it was given once it has made the whole text.
        QString now;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (now = given(QLatin1String(c.voice)).mid(before).join(QLatin1Char('|'))).contains(c.given); },
            10000))
            << qPrintable(now);
    }
}

// An open_jtalk that never answers costs no text: each is heard from espeak-ng within the time a
// listener waits, the second failure gives Open JTalk up with a word said once, and from then on
// texts come at espeak-ng's pace.
TEST_F(NothingUnheard, AHangingOpenJTalkCostsNoText)
{
    auto e = engine(hanging());
    if (!e)
        GTEST_SKIP() << "the private sound server does not answer";

    struct Step {
        QString text;
        int withinMs;
        bool toldOfTheSwitch;
    };
    const Step steps[] = {
        {QStringLiteral("一つ目の記事です。"), 2500, false},
        {QStringLiteral("二つ目の記事です。"), 2500, true},
        {QStringLiteral("三つ目の記事です。"), 1000, false},
        {QStringLiteral("四つ目の記事です。"), 1000, false},
    };
    for (qsizetype i = 0; i < qsizetype(std::size(steps)); ++i) {
        const Step &step = steps[i];
        SCOPED_TRACE(qPrintable(step.text));
        const double ms = heard(*e, step.text, step.withinMs);
        EXPECT_GE(ms, 0) << "never heard";
        EXPECT_LT(ms, step.withinMs);
        // espeak-ng notes what it was given once it has made the whole text.
        QStringList read;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (read = given(QStringLiteral("utterance"))).size() > i; }, 10000));
        EXPECT_EQ(read.last().contains(QStringLiteral("ツカエナイ")), step.toldOfTheSwitch) << qPrintable(read.last());
    }
    EXPECT_EQ(given(QStringLiteral("utterance")).size(), qsizetype(std::size(steps)));
    EXPECT_TRUE(given(QStringLiteral("openjtalk")).isEmpty());
}

// A text passed by before its first sound, and nothing asked after it, while open_jtalk hangs: the
// wait for that sound runs on, and the hang counts as if the listener had waited, so after one hang
// heard already the next text is heard from espeak-ng at once.
TEST_F(NothingUnheard, ATextPassedByUnheardCountsTowardGivingUpAHangingOpenJTalk)
{
    auto e = engine(hanging());
    if (!e)
        GTEST_SKIP() << "the private sound server does not answer";
    ASSERT_GE(heard(*e, QStringLiteral("一つ目の記事です。"), 2500), 0);
    e->stop();
    e->speak(QStringLiteral("二つ目の記事です。"));
    QTest::qWait(1500);
    e->stop();
    QTest::qWait(1000);
    const double ms = heard(*e, QStringLiteral("三つ目の記事です。"), 1000);
    EXPECT_GE(ms, 0) << "never heard";
    EXPECT_LT(ms, 1000);
}

// open_jtalk hanging while the sound server is gone, as on a machine busy with the server's restart:
// the texts are heard from espeak-ng meanwhile, the second at once, and once the server plays
// again Open JTalk speaks again: an outage never gives it up for the session.
TEST_F(NothingUnheard, AnOutageNeverGivesOpenJTalkUp)
{
    QFile flag(dir.filePath(QStringLiteral("busy")));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    auto e = engine(hangingWhile(flag.fileName()));
    if (!e)
        GTEST_SKIP() << "the private sound server does not answer";
    pulse.kill();
    QSignalSpy stops(e.get(), &SpeechEngine::AudioStop);
    e->speak(QStringLiteral("一つ目の記事です。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return given(QStringLiteral("utterance")).size() == 1; }, 10000));
    QElapsedTimer second;
    second.start();
    e->stop();
    e->speak(QStringLiteral("二つ目の記事です。"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return given(QStringLiteral("utterance")).size() == 2; }, 10000));
    EXPECT_LT(second.elapsed(), 1500);

    ASSERT_TRUE(flag.remove());
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.why());
    ASSERT_TRUE(QTest::qWaitFor([] { return AudioPlayer::playingForMs() >= 0; }, 10000));
    recording = std::make_unique<SinkRecording>(20);
    ASSERT_TRUE(recording->why().isEmpty()) << qPrintable(recording->why());
    const double ms = heard(*e, QStringLiteral("三つ目の記事です。"), 2000);
    EXPECT_GE(ms, 0) << "never heard";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return given(QStringLiteral("openjtalk")).join(QString()).contains(QStringLiteral("三つ目")); }, 10000))
        << qPrintable(given(QStringLiteral("openjtalk")).join(QLatin1Char('|')));
    EXPECT_EQ(given(QStringLiteral("utterance")).size(), 2);
}

} // namespace
