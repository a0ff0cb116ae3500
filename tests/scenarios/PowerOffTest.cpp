#include "core/CSettings.h"
#include "support/ProgramRun.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kStepTimeoutMs = 20000;
const QString kFarewell = QStringLiteral("シャットダウン後に電源オフします、ご利用ありがとうございました。");

// The program with exit mode 3 (power-off at exit), ended with the Q key. The power-off library
// records the command it would run into the run's record file.
class PowerOffScenario : public ::testing::Test
{
protected:
    PowerOffScenario() : run(ProgramRun::Screen::Offscreen) {}

    void exitWithPowerOff()
    {
        QStringList values = CSettings::defaultLine().split(QLatin1Char(';'));
        values[4] = QStringLiteral("1"); // an engine stored: no first-run wizard
        values[9] = QStringLiteral("3");
        ASSERT_TRUE(run.writeHomeFile(CSettings::FileName, (values.join(QLatin1Char(';')) + "\r\n").toUtf8()));
        ASSERT_TRUE(run.start()) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
        ASSERT_TRUE(run.pressKey(QStringLiteral("q"))) << run.report().toStdString();
        ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }
    QByteArray record() const
    {
        QFile file(run.powerOffRecord());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ProgramRun run;
};

TEST_F(PowerOffScenario, TheExitEndsInTheOrderlyPowerOff)
{
    ASSERT_NO_FATAL_FAILURE(exitWithPowerOff());
    EXPECT_EQ(record(), "/usr/bin/systemctl poweroff --no-ask-password --check-inhibitors=yes\n");
    EXPECT_EQ(run.spokenTexts().value(run.spokenTexts().size() - 1), kFarewell);
}

TEST_F(PowerOffScenario, AFailedPowerOffIsSpokenBeforeTheProgramEnds)
{
    // A record that cannot be written is the library's failure.
    run.setPowerOffRecord(run.homePath() + QStringLiteral("/missing/record.txt"));
    ASSERT_NO_FATAL_FAILURE(exitWithPowerOff());
    const QStringList said = run.spokenTexts();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said.value(said.size() - 2), kFarewell);
    EXPECT_EQ(said.last(), QStringLiteral("電源を切れませんでした"));
}

} // namespace
