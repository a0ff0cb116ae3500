#include "core/CSettings.h"
#include "speech/OpenJTalkSynth.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <utility>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;
const QByteArray kPowerOff = "/usr/bin/systemctl poweroff --no-ask-password --check-inhibitors=yes\n";

// The ways out of the program beside the plain exit item and the Q key in power-off mode, each a
// run of its own: what is said last, what the power-off library records in its dry run (it never
// runs anything under a test), and that the program ends with status 0.
struct ExitCase {
    const char *name;
    // The exit mode stored before the start; the script may change it by voice.
    const char *mode;
    const char *script;
    bool powersOff;
};

const ExitCase kCases[] = {
    // Exit mode 2: the exit item asks first; its first item only ends the program.
    {"ConfirmedExit", "2", "exit_confirmed", false},
    // Its second item ends the program and powers the computer off.
    {"ConfirmedExitWithPowerOff", "2", "exit_confirmed_power_off", true},
    // Power-off chosen by voice in the exit-mode menu, then the Q key.
    {"PowerOffChosenByVoiceThenQ", "1", "exit_mode_by_voice_then_q", true},
    // Ctrl+Shift+Q ends at once, without a farewell and without powering off, whatever the mode.
    {"CtrlShiftQ", "3", "exit_at_once", false},
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class Exit : public ::testing::TestWithParam<std::tuple<Screen, ExitCase>>
{
protected:
    Exit() : run(std::get<0>(GetParam())) {}

    QByteArray record() const
    {
        QFile file(run.powerOffRecord());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ProgramRun run;
};

TEST_P(Exit, EndsAsChosen)
{
    const ExitCase &c = std::get<1>(GetParam());
    QStringList values = CSettings::defaultLine().split(QLatin1Char(';'));
    values[4] = QStringLiteral("1"); // an engine stored: no first-run wizard
    values[9] = QLatin1String(c.mode);
    ASSERT_TRUE(run.writeHomeFile(CSettings::FileName, (values.join(QLatin1Char(';')) + "\r\n").toUtf8()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QLatin1String(c.script))) << script.failure().toStdString();

    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    // Nothing was said after the last text the script expects.
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    if (c.powersOff)
        EXPECT_EQ(record(), kPowerOff);
    else
        EXPECT_FALSE(QFileInfo::exists(run.powerOffRecord())) << record().toStdString();
}

// The open_jtalk processes of the program's voice: those it keeps loaded for the next text and
// those making hints. None outlives the program, however it ends: the ones it leaves are taken in
// by this test (a subreaper), and must have ended already or end at once.
class NoVoiceProcessLeft : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenJTalkSynth::Files::installed().missing().isEmpty())
            GTEST_SKIP() << "Open JTalk is not installed";
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // open_jtalk processes whose parent is `parent`; ended ones (zombies) only when asked for.
    static QList<qint64> voiceProcesses(qint64 parent, bool ended = false)
    {
        return ProgramRun::childrenNamed("open_jtalk", parent, ended);
    }
    // Starts the program with its own voice, and waits until it makes and says its greeting.
    static bool startSpeaking(ProgramRun &run)
    {
        run.useDefaultVoice();
        return run.start() &&
               QTest::qWaitFor([&] { return !voiceProcesses(run.processId()).isEmpty(); }, kStepTimeoutMs);
    }
    // The voice processes of `program`, which has ended, still there after `graceMs`: they are killed,
    // and what was taken in is reaped, so nothing is left of this test either.
    static QList<qint64> leftBehind(qint64 program, int graceMs)
    {
        const qint64 me = QCoreApplication::applicationPid();
        QList<qint64> left;
        if (!QTest::qWaitFor(
                [&] {
                    left = voiceProcesses(me) + voiceProcesses(program);
                    return left.isEmpty();
                },
                graceMs)) {
            for (const qint64 pid : left)
                ::kill(pid_t(pid), SIGKILL);
        }
        for (const qint64 pid : voiceProcesses(me, true))
            ::waitpid(pid_t(pid), nullptr, 0);
        return left;
    }
};

TEST_F(NoVoiceProcessLeft, WhenTheProgramEndsAtOnce)
{
    ProgramRun run(Screen::Offscreen);
    ASSERT_TRUE(startSpeaking(run)) << run.report().toStdString();
    const qint64 program = run.processId();
    // A move made: processes are loaded and making hints.
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    const QList<qint64> left = leftBehind(program, 0);
    EXPECT_TRUE(left.isEmpty()) << left.size() << " open_jtalk outlived the program";
}

// A logout, kill or service manager ends the program as Ctrl+Shift+Q does: within a second, with
// the ordinary end's status, and with no voice process left. Many times for SIGTERM, since a process
// left behind shows only now and then.
TEST_F(NoVoiceProcessLeft, WhenASignalEndsTheProgramWhileItSpeaks)
{
    for (const auto &[signal, runs] : {std::pair{SIGTERM, 10}, std::pair{SIGHUP, 2}, std::pair{SIGINT, 2}}) {
        for (int r = 0; r < runs; ++r) {
            SCOPED_TRACE(testing::Message() << strsignal(signal) << ", run " << r + 1);
            ProgramRun run(Screen::Offscreen);
            ASSERT_TRUE(startSpeaking(run)) << run.report().toStdString();
            const qint64 program = run.processId();
            ASSERT_EQ(::kill(pid_t(program), signal), 0);
            EXPECT_TRUE(run.waitForExit(1000)) << run.report().toStdString();
            ASSERT_TRUE(run.waitForExit(kStepTimeoutMs));
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
            const QList<qint64> left = leftBehind(program, 1000);
            EXPECT_TRUE(left.isEmpty()) << left.size() << " open_jtalk outlived the program by a second";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Exit,
                         ::testing::Combine(::testing::Values(Screen::Offscreen, Screen::Xvfb),
                                            ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<std::tuple<Screen, ExitCase>> &info) {
                             return std::string(std::get<0>(info.param) == Screen::Offscreen ? "Offscreen_" : "Xvfb_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
