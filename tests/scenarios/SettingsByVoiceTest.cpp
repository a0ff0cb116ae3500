#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;
constexpr int kSpeed = 2, kFontSize = 21, kMaximized = 22, kColorScheme = 23;

// Settings changed by ear, on one kind of screen: voice 1's speed previewed and stored, font size
// 28 (which maximises the window) and a colour scheme; then the program ended and started again on
// the same data folder, where the stored values are in force.
class SettingsByVoice : public ::testing::TestWithParam<Screen>
{
protected:
    SettingsByVoice() : run(GetParam()) {}

    // The settings as option.ini holds them, numbered from 1.
    QStringList stored() const
    {
        QFile file(QDir(run.homePath()).filePath(QStringLiteral("option.ini")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).trimmed().split(QLatin1Char(';'));
    }
    // The main window's state as the program keeps it under its per-user key: 2 when maximised.
    QString keptWindowState() const
    {
        const QSettings key(QDir(run.homePath()).filePath(QStringLiteral("../config/tolvane/tolvane.ini")),
                            QSettings::IniFormat);
        return key.value(QStringLiteral("FormLocation/MainForm/WindowState")).toString();
    }
    // The speed the first text equal to `text` from `from` on was spoken at; -1 when none was.
    int speedOf(const QString &text, qsizetype from = 0) const
    {
        const QList<ProgramRun::Spoken> spoken = run.spoken();
        for (qsizetype i = from; i < spoken.size(); ++i) {
            if (spoken[i].text == text)
                return spoken[i].speed;
        }
        return -1;
    }
    void endRun()
    {
        ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    ProgramRun run;
};

TEST_P(SettingsByVoice, StoredValuesAreInForceAfterARestart)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("settings_by_voice"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endRun());

    // Each speed was heard at its own level while previewed; the stored one stayed after Back.
    const int speed5 = speedOf(QStringLiteral("日本語音声の速度メニューです、現在の設定は「速度5」です"));
    const int speed6 = speedOf(QStringLiteral("速度6"));
    const int speed7 = speedOf(QStringLiteral("速度7"));
    const int speed8 = speedOf(QStringLiteral("速度8"));
    EXPECT_LT(speed5, speed6);
    EXPECT_LT(speed6, speed7);
    EXPECT_LT(speed7, speed8);
    EXPECT_EQ(speedOf(QStringLiteral("速度7に設定しました。")), speed7);
    EXPECT_EQ(speedOf(QStringLiteral("日本語音声メニューです")), speed7);

    QStringList settings = stored();
    ASSERT_GT(settings.size(), kColorScheme) << settings.join(';').toStdString();
    EXPECT_EQ(settings[kSpeed], "7");
    EXPECT_EQ(settings[kFontSize], "28");
    EXPECT_EQ(settings[kMaximized], "1");
    EXPECT_EQ(settings[kColorScheme], "1");
    // Ended while maximised: the window is maximised again at the next start.
    EXPECT_EQ(keptWindowState(), "2");

    const qsizetype restartedAt = script.position();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("settings_after_restart"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endRun());

    // From the greeting on, voice 1 speaks at the stored speed.
    EXPECT_EQ(run.spoken().value(restartedAt).speed, speed7) << run.report().toStdString();
    // The window was shown maximised again: its state written at the start and at the end says so.
    settings = stored();
    ASSERT_GT(settings.size(), kColorScheme);
    EXPECT_EQ(settings[kMaximized], "1");
    EXPECT_EQ(keptWindowState(), "2");
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsByVoice, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
