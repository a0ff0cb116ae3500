#include "support/ProgramRun.h"
#include "support/StandInProcess.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/PrivateSpeechd.h"
#include "support/speech/SinkRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The program speaking through speech-dispatcher, as with TOLVANE_SPEECH=speechd or beside Orca in
// screen-reader mode, on a private daemon that speaks onto a private sound server's null sink, which
// is listened to. The daemon is killed and started again, or stopped for a while, as a user's may be:
// the loss is told, and the voice comes back by itself once the daemon is there.
class SpeechdStates : public ::testing::Test
{
protected:
    explicit SpeechdStates(ProgramRun::Screen screen = ProgramRun::Screen::Offscreen)
        : daemon(PrivateSpeechd::Output::SoundServer), run(screen)
    {
        run.useDefaultVoice();
    }

    // Why the test cannot run; empty when it can.
    QString why()
    {
        if (!pulse.why().isEmpty())
            return pulse.why();
        if (!daemon.why().isEmpty())
            return daemon.why();
        return listen() ? QString() : recording->why();
    }
    // A new recorder of the null sink; false when it cannot record.
    bool listen()
    {
        recording = std::make_unique<SinkRecording>(20);
        return recording->why().isEmpty();
    }
    // Starts the program and waits for its greeting to be heard to its end.
    void startProgram()
    {
        ASSERT_TRUE(run.start()) << run.report().toStdString();
        ASSERT_GE(recording->firstSoundAfter(0, [this] { return run.isRunning(); }), 0) << run.report().toStdString();
    }
    // Milliseconds from pressing `key` to the start of the first sound after it; -1 for none within
    // `withinMs`.
    double heardAfter(const char *key, int withinMs)
    {
        return recording->soundStartAfterDoing([&] { return run.pressKey(QLatin1String(key)); }, withinMs,
                                               [this] { return run.isRunning(); });
    }
    // Milliseconds until the program's error output holds `line`; -1 when it did not within `withinMs`.
    qint64 toldWithin(const char *line, int withinMs)
    {
        QElapsedTimer waited;
        waited.start();
        return QTest::qWaitFor([&] { return run.report().contains(QLatin1String(line)); }, withinMs) ? waited.elapsed()
                                                                                                     : -1;
    }
    // Waits until the sink has been quiet for `quietMs` up to now.
    bool waitForQuiet(int quietMs)
    {
        return recording->waitForQuiet(quietMs, 30000, [this] { return run.isRunning(); });
    }

    PrivatePulse pulse;
    PrivateSpeechd daemon;
    std::unique_ptr<SinkRecording> recording;
    ProgramRun run;
};

constexpr char kLost[] = "speech-dispatcher is gone or does not answer";
constexpr char kBack[] = "speech-dispatcher is back";

// Its own voices through speech-dispatcher: a daemon killed while a key's text waits is told lost
// within three seconds, and once it is started again the text is heard by itself, the keys after it
// too. A daemon killed and started again between two keys costs nothing.
class SpeechdVoice : public SpeechdStates
{
protected:
    SpeechdVoice() { run.setEnvironment(QStringLiteral("TOLVANE_SPEECH"), QStringLiteral("speechd")); }
};

TEST_F(SpeechdVoice, ComesBackByItselfWhenTheDaemonIsStartedAgain)
{
    if (const QString reason = why(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    startProgram();
    daemon.kill();
    QTest::qWait(1000);
    ASSERT_TRUE(daemon.start()) << qPrintable(daemon.why());
    const double ms = heardAfter("Down", 5000);
    EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
    ASSERT_TRUE(waitForQuiet(700));

    daemon.kill();
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    const qint64 told = toldWithin(kLost, 5000);
    EXPECT_GE(told, 0) << run.report().toStdString();
    EXPECT_LT(told, 3000);
    ASSERT_TRUE(daemon.start()) << qPrintable(daemon.why());
    // The text that waited is heard with no key.
    recording->collect();
    EXPECT_GE(recording->soundStartAfter(recording->nowMs(), 5000, [this] { return run.isRunning(); }), 0)
        << run.report().toStdString();
    EXPECT_GE(toldWithin(kBack, 5000), 0) << run.report().toStdString();
    ASSERT_TRUE(waitForQuiet(700));
    EXPECT_GE(heardAfter("Down", 2000), 0) << run.report().toStdString();
}

TEST_F(SpeechdVoice, ComesBackWhenAStoppedDaemonGoesOn)
{
    if (const QString reason = why(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    startProgram();
    daemon.freeze();
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    const qint64 told = toldWithin(kLost, 10000);
    EXPECT_GE(told, 0) << run.report().toStdString();
    EXPECT_LT(told, 3000);
    daemon.thaw();
    EXPECT_GE(toldWithin(kBack, 10000), 0) << run.report().toStdString();
    ASSERT_TRUE(waitForQuiet(700));
    EXPECT_GE(heardAfter("Down", 2000), 0) << run.report().toStdString();
}

// Screen-reader mode beside Orca (a stand-in of its name): the texts are spoken through
// speech-dispatcher; with the daemon gone or stopped they go to the clipboard behind the words of
// the loss, and once it is back they are spoken again.
class ScreenReaderSpeechd : public SpeechdStates
{
protected:
    ScreenReaderSpeechd()
        : SpeechdStates(ProgramRun::Screen::Xvfb),
          orcaName(QStringLiteral("orcas%1").arg(QCoreApplication::applicationPid() % 100000)), orca(orcaName)
    {
        run.setArguments({QStringLiteral("-srm")});
        run.setEnvironment(QStringLiteral("TOLVANE_ORCA_UNDER_TEST"), orcaName);
    }

    // The X clipboard's text, read from outside as a screen reader would.
    QString clipboard()
    {
        QString text;
        run.runOnDisplay(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &text);
        return text;
    }
    bool clipboardStartsWith(const QString &start)
    {
        return QTest::qWaitFor([&] { return clipboard().startsWith(start); }, 10000);
    }

    const QString orcaName;
    StandInProcess orca;
};

enum class Away { Killed, Stopped };

class ScreenReaderSpeechdAway : public ScreenReaderSpeechd, public ::testing::WithParamInterface<Away>
{
};

TEST_P(ScreenReaderSpeechdAway, TheLossGoesToTheClipboardAndTheVoiceComesBack)
{
    if (const QString reason = why(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    startProgram();
    EXPECT_GE(heardAfter("Down", 5000), 0) << run.report().toStdString();
    ASSERT_TRUE(waitForQuiet(700));
    if (GetParam() == Away::Killed)
        daemon.kill();
    else
        daemon.freeze();
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    EXPECT_GE(toldWithin(kLost, 10000), 0) << run.report().toStdString();
    EXPECT_TRUE(clipboardStartsWith(QStringLiteral("音声が出せません。speech-dispatcherが応答しません。")))
        << qPrintable(clipboard());
    if (GetParam() == Away::Killed)
        ASSERT_TRUE(daemon.start()) << qPrintable(daemon.why());
    else
        daemon.thaw();
    EXPECT_GE(toldWithin(kBack, 10000), 0) << run.report().toStdString();
    ASSERT_TRUE(waitForQuiet(700));
    for (int key = 0; key < 3; ++key) {
        SCOPED_TRACE(key);
        EXPECT_GE(heardAfter("Down", 2000), 0) << run.report().toStdString();
        ASSERT_TRUE(waitForQuiet(700));
    }
}

INSTANTIATE_TEST_SUITE_P(Daemon, ScreenReaderSpeechdAway, ::testing::Values(Away::Killed, Away::Stopped),
                         [](const ::testing::TestParamInfo<Away> &info) {
                             return info.param == Away::Killed ? "KilledAndStartedAgain" : "StoppedForAWhile";
                         });

} // namespace
