#include "core/GlobalState.h"
#include "speech/CSrCntl.h"
#include "speech/CVoiceSource_Orca.h"
#include "speech/RunningProcess.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechdClient.h"
#include "speech/SpeechdSilencer.h"
#include "support/StandInProcess.h"
#include "support/speech/PrivateSpeechd.h"
#include "support/speech/SpeechRig.h"
#include "support/speech/SsipStandIn.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kWaitMs = 30000;
// Long enough to go on speaking for the whole test.
const QString kLongText = QStringLiteral("これは長い読み上げです。").repeated(100);

// A process name of this test run alone (the kernel keeps 15 characters), so tests running side by
// side do not see each other's stand-ins.
QString ownName(const char *tag)
{
    return QStringLiteral("%1%2").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid() % 100000);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Screen-reader mode as the -srm start sets it up, with Orca looked for under `orcaName`.
class ScreenReaderMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlobalState::instance().ScreenReaderMode = true;
        CSrCntl::instance().setOrcaProcessName(orcaName);
        CVoiceSource_Orca::instance().setCallLimitMs(3000);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        CVoiceSource_Orca::instance().ExitInstance();
        CSrCntl::instance().setOrcaProcessName(QStringLiteral("orca"));
    }

    SpeechRig rig;
    const QString orcaName = ownName("orcat");
};

TEST(ScreenReaders, OrcaIsFoundByItsProcessNameForThisUserOnly)
{
    const QString name = ownName("orcaf");
    struct Case {
        QString running;
        bool asScript;
        QString lookedFor;
        bool found;
    };
    const Case cases[] = {
        {name, false, name, true},
        // Orca is a Python program: started through the interpreter, its script names it.
        {name, true, name, true},
        {name + QLatin1Char('x'), false, name, false},
        {QString(), false, name, false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<StandInProcess> standIn;
        if (!c.running.isEmpty()) {
            standIn = std::make_unique<StandInProcess>(c.running, c.asScript);
            ASSERT_TRUE(standIn->isRunning());
        }
        // A found process may take a moment to get its final name.
        const bool found = QTest::qWaitFor([&] { return RunningProcess::isRunning(c.lookedFor); }, c.found ? 10000 : 0);
        EXPECT_EQ(found, c.found) << c.running.toStdString() << " " << c.asScript;
    }
    // The real name, as the program looks for it.
    StandInProcess orca(QStringLiteral("orca"));
    EXPECT_TRUE(RunningProcess::isRunning(QStringLiteral("orca")));
}

// Orca speaks through speech-dispatcher: resetting it cancels its speech on the daemon, while the
// program's own speech-dispatcher voice, waiting behind Orca's, goes on.
TEST(ScreenReaders, BlockResetsTheReadersFoundOnlyOutsideScreenReaderMode)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());
    GlobalState::reset();
    CSrCntl &cntl = CSrCntl::instance();
    const QString name = ownName("orcab");
    cntl.setOrcaProcessName(name);
    cntl.InitInstance();
    EXPECT_TRUE(cntl.isReady());
    EXPECT_TRUE(cntl.readers().isEmpty());
    {
        StandInProcess orca(name);
        cntl.InitInstance();
        EXPECT_EQ(cntl.readers(), QList<qint16>{CSrCntl::Orca});
    }
    // Found once at start: a reader that has ended since is still in the list.
    EXPECT_EQ(cntl.readers(), QList<qint16>{CSrCntl::Orca});

    SsipStandIn orcaVoice("user:orca:default");
    ASSERT_TRUE(orcaVoice.why().isEmpty()) << qPrintable(orcaVoice.why());
    ASSERT_TRUE(orcaVoice.speak(kLongText));
    ASSERT_TRUE(orcaVoice.waitFor("701", kWaitMs));
    std::atomic<int> ownBegun{0}, ownEnded{0};
    SpeechdClient own([&](quint64, bool finished) { ++(finished ? ownEnded : ownBegun); });
    QString error;
    ASSERT_TRUE(own.open(&error)) << qPrintable(error);
    ASSERT_TRUE(own.say(1, kLongText));

    // In screen-reader mode Orca reads the program's texts: nothing reaches the daemon.
    QSignalSpy rounds(&cntl.silencer(), &SpeechdSilencer::roundDone);
    GlobalState::instance().ScreenReaderMode = true;
    cntl.Block_SRVoice();
    EXPECT_FALSE(orcaVoice.waitFor("703", 300));
    EXPECT_TRUE(rounds.isEmpty());

    GlobalState::instance().ScreenReaderMode = false;
    cntl.Block_SRVoice();
    EXPECT_TRUE(orcaVoice.waitFor("703", kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rounds.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(rounds.last().at(1).toBool());
    // Had the program's text been cancelled with Orca's, it would never begin.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownBegun > 0; }, kWaitMs));
    EXPECT_EQ(ownEnded, 0);
    own.close();
    GlobalState::reset();
    cntl.ExitInstance();
    cntl.setOrcaProcessName(QStringLiteral("orca"));
}

// An Orca that connects after the program first silenced it (restarted, or crashed and back) is
// silenced too.
TEST(ScreenReaders, AClientThatConnectsAfterTheFirstSilencingIsSilencedToo)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());
    {
        GlobalState::reset();
        CSrCntl &cntl = CSrCntl::instance();
        const QString name = ownName("orcal");
        cntl.setOrcaProcessName(name);
        StandInProcess orca(name);
        cntl.InitInstance();
        ASSERT_EQ(cntl.readers(), QList<qint16>{CSrCntl::Orca});
        QSignalSpy rounds(&cntl.silencer(), &SpeechdSilencer::roundDone);
        cntl.Block_SRVoice();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rounds.isEmpty(); }, kWaitMs));
        ASSERT_TRUE(rounds.last().at(1).toBool());

        SsipStandIn restarted("user:orca:default");
        ASSERT_TRUE(restarted.why().isEmpty()) << qPrintable(restarted.why());
        ASSERT_TRUE(restarted.speak(kLongText));
        ASSERT_TRUE(restarted.waitFor("701", kWaitMs));
        // Every 10 ms while the program speaks, as the main window's timer asks.
        QElapsedTimer speaking;
        speaking.start();
        while (!restarted.waitFor("703", 10) && speaking.elapsed() < kWaitMs)
            cntl.Block_SRVoice();
        EXPECT_LT(speaking.elapsed(), kWaitMs) << "the client that connected later went on speaking";
        cntl.ExitInstance();
    }
    GlobalState::reset();
    CSrCntl::instance().setOrcaProcessName(QStringLiteral("orca"));
}

// The rounds run beside the UI thread: with no daemon, or one that never answers, resetting Orca
// returns at once and the round fails on its own.
TEST(ScreenReaders, ResettingOrcaNeverWaitsOnAMissingOrSilentDaemon)
{
    // Left open to the end of the process, as libspeechd's connections to it may be.
    static QTemporaryDir dir;
    static QLocalServer *silent = new QLocalServer;
    if (!silent->isListening()) {
        ASSERT_TRUE(silent->listen(dir.filePath(QStringLiteral("silent-b.sock"))));
    }
    const QByteArray addresses[] = {"unix_socket:" + silent->fullServerName().toUtf8(),
                                    "unix_socket:" + dir.filePath(QStringLiteral("none.sock")).toUtf8()};
    GlobalState::reset();
    CSrCntl &cntl = CSrCntl::instance();
    const QString name = ownName("orcah");
    cntl.setOrcaProcessName(name);
    for (const QByteArray &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        qputenv("SPEECHD_ADDRESS", address);
        StandInProcess orca(name);
        cntl.InitInstance();
        ASSERT_EQ(cntl.readers(), QList<qint16>{CSrCntl::Orca});
        cntl.silencer().setLimitMs(300);
        QSignalSpy rounds(&cntl.silencer(), &SpeechdSilencer::roundDone);
        // Every 10 ms while the program speaks: the calls pile up into no more than one further round.
        for (int i = 0; i < 20; ++i)
            cntl.Block_SRVoice();
        EXPECT_TRUE(rounds.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rounds.isEmpty(); }, kWaitMs));
        EXPECT_FALSE(rounds.first().at(1).toBool());
        cntl.ExitInstance();
    }
    qunsetenv("SPEECHD_ADDRESS");
    cntl.setOrcaProcessName(QStringLiteral("orca"));
}

TEST_F(ScreenReaderMode, WithoutOrcaTextsGoToTheClipboard)
{
    EXPECT_FALSE(CVoiceSource_Orca::instance().InitInstance());
    EXPECT_FALSE(CVoiceSource_Orca::instance().IsActive());
    GlobalDef::Speak(QStringLiteral("お知らせ|です"), false, 0);
    EXPECT_EQ(clipboardText(), QStringLiteral("お知らせ\u3000です"));
    EXPECT_EQ(rig.stops, 1);
    EXPECT_TRUE(GlobalState::instance().m_SpeechDone);
}

// The text reaches a real daemon; when the daemon dies or stops answering, the text it did not take
// goes to the clipboard behind the words of the loss, and every later one goes there too, until the
// daemon is back: then the texts reach it again.
enum class Away { Killed, Stopped };

class DaemonAway : public ScreenReaderMode, public ::testing::WithParamInterface<Away>
{
};

TEST_P(DaemonAway, TextsGoToTheClipboardWhileItIsAwayAndReachItAgainOnceBack)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());
    StandInProcess orca(orcaName);
    CVoiceSource_Orca &source = CVoiceSource_Orca::instance();
    source.setCallLimitMs(20000);
    ASSERT_TRUE(source.InitInstance());
    QSignalSpy reports(&source, &CVoiceSource_Orca::reported);
    QSignalSpy lost(&source, &CVoiceSource_Orca::lost);
    QSignalSpy back(&source, &CVoiceSource_Orca::back);

    GlobalDef::Speak(QStringLiteral("こんにちは"), false, 0);
    EXPECT_EQ(rig.stops, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() >= 2; }, kWaitMs)) << reports.size();
    EXPECT_EQ(reports.last().at(1).toBool(), true);
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    EXPECT_TRUE(lost.isEmpty());

    // The daemon answered: from here on a call it leaves unanswered fails sooner.
    source.setCallLimitMs(1000);
    if (GetParam() == Away::Killed)
        daemon.kill();
    else
        daemon.freeze();
    GlobalDef::Speak(QStringLiteral("二つ目"), false, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.isEmpty(); }, kWaitMs));
    EXPECT_EQ(clipboardText(), QStringLiteral("音声が出せません。speech-dispatcherが応答しません。二つ目"));
    EXPECT_FALSE(source.IsActive());
    GlobalDef::Speak(QStringLiteral("三つ目"), false, 0);
    EXPECT_EQ(clipboardText(), QStringLiteral("三つ目"));

    if (GetParam() == Away::Killed)
        ASSERT_TRUE(daemon.start()) << qPrintable(daemon.why());
    else
        daemon.thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !back.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(source.IsActive());
    const qsizetype before = reports.size();
    GlobalDef::Speak(QStringLiteral("四つ目"), false, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() >= before + 2; }, kWaitMs)) << reports.size();
    EXPECT_EQ(clipboardText(), QStringLiteral("三つ目"));
    EXPECT_EQ(rig.stops, 4);
}

INSTANTIATE_TEST_SUITE_P(WithOrca, DaemonAway, ::testing::Values(Away::Killed, Away::Stopped),
                         [](const ::testing::TestParamInfo<Away> &info) {
                             return info.param == Away::Killed ? "KilledAndStartedAgain" : "StoppedForAWhile";
                         });

TEST_F(ScreenReaderMode, ADaemonThatHangsSendsTheTextToTheClipboardWithoutHoldingTheProgram)
{
    // Left open to the end of the process: libspeechd crashes when a connection it waits on is closed.
    static QTemporaryDir dir;
    static QLocalServer *silent = new QLocalServer;
    if (!silent->isListening()) {
        ASSERT_TRUE(silent->listen(dir.filePath(QStringLiteral("silent.sock"))));
    }
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + silent->fullServerName().toUtf8());
    StandInProcess orca(orcaName);
    CVoiceSource_Orca &source = CVoiceSource_Orca::instance();
    source.setCallLimitMs(500);
    ASSERT_TRUE(source.InitInstance());
    QSignalSpy lost(&source, &CVoiceSource_Orca::lost);

    GlobalDef::Speak(QStringLiteral("待たせない"), false, 0);
    // Speak has returned before the daemon was given up on.
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(clipboardText().endsWith(QStringLiteral("待たせない"))) << qPrintable(clipboardText());
    qunsetenv("SPEECHD_ADDRESS");
}

TEST_F(ScreenReaderMode, WithOrcaButNoDaemonTheTextGoesToTheClipboard)
{
    QTemporaryDir dir;
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + dir.filePath(QStringLiteral("none.sock")).toUtf8());
    StandInProcess orca(orcaName);
    CVoiceSource_Orca &source = CVoiceSource_Orca::instance();
    ASSERT_TRUE(source.InitInstance());
    QSignalSpy lost(&source, &CVoiceSource_Orca::lost);
    GlobalDef::Speak(QStringLiteral("届く"), false, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(clipboardText().endsWith(QStringLiteral("届く"))) << qPrintable(clipboardText());
    qunsetenv("SPEECHD_ADDRESS");
}

} // namespace
