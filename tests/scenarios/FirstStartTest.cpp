#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>

namespace {

constexpr int kStepTimeoutMs = 20000;
constexpr int kRetryMs = 3000;

// A new user's first start, then the second: the wizard, the welcome box and the greeting, in turn,
// by voice; the next time the greeting alone.
class FirstStart : public ::testing::TestWithParam<ProgramRun::Screen>
{
protected:
    FirstStart() : run(GetParam()) { run.asNewUser(); }

    // Presses `key` and waits for the next text, which must start with `start`.
    void step(const QString &key, const QString &start, int retryMs = kStepTimeoutMs)
    {
        step(run, key, start, retryMs);
    }
    static void step(ProgramRun &run, const QString &key, const QString &start, int retryMs = kStepTimeoutMs)
    {
        for (int tries = 0; tries < 5; ++tries) {
            const qsizetype before = run.spoken().size();
            ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
            if (run.waitForSpoken(int(before + 1), retryMs)) {
                const QString said = run.spokenTexts().value(before);
                EXPECT_TRUE(said.startsWith(start)) << key.toStdString() << ": " << said.toStdString();
                return;
            }
        }
        FAIL() << "no answer to " << key.toStdString() << "\n" << run.report().toStdString();
    }
    QStringList settings() const
    {
        QFile file(QDir(run.homePath()).filePath(QStringLiteral("option.ini")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed().split(';') : QStringList();
    }

    ProgramRun run;
};

TEST_P(FirstStart, WizardWelcomeBoxAndGreetingThenTheGreetingAlone)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_TRUE(run.spokenTexts().first().startsWith(QStringLiteral("ようこそ。"))) << run.report().toStdString();

    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("音声の音量。")));
    ASSERT_NO_FATAL_FAILURE(step("Down", QStringLiteral("音量：9")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("音声の速度。")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("画面の表示。")));
    ASSERT_NO_FATAL_FAILURE(step("Right", QStringLiteral("表示レベル2")));
    // Finish: the welcome message, then Enter on the welcome box's button; the box comes a moment after
    // its message, so a key before it is there may go unanswered and is pressed again.
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral(" Tolvaneをお使いいただき")));
    const auto greeted = [this] {
        const QStringList said = run.spokenTexts();
        return std::any_of(said.begin(), said.end(),
                           [](const QString &t) { return t.startsWith(QStringLiteral("Tolvaneへようこそ。")); });
    };
    for (int tries = 0; tries < 5 && !greeted(); ++tries) {
        ASSERT_TRUE(run.pressKey("Return")) << run.report().toStdString();
        run.waitForSpoken(int(run.spoken().size() + 1), kRetryMs);
    }
    ASSERT_TRUE(greeted()) << run.report().toStdString();
    // In this order: the wizard's pages, the welcome message, the greeting, and nothing in between.
    const QStringList said = run.spokenTexts();
    ASSERT_GE(said.size(), 8);
    EXPECT_TRUE(said.at(6).contains(QStringLiteral("Tolvaneをお使いいただき")));
    EXPECT_TRUE(said.at(7).startsWith(QStringLiteral("Tolvaneへようこそ。"))) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(step("Up", QStringLiteral("7 終了")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("終了します")));
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();

    // The volume and the display chosen were kept.
    const QStringList kept = settings();
    ASSERT_GT(kept.size(), 49);
    EXPECT_EQ(kept.at(1), "9");
    EXPECT_EQ(kept.at(21), "28");
    EXPECT_EQ(kept.at(23), "1");
    EXPECT_EQ(kept.at(43), "0");

    const qsizetype before = run.spoken().size();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(int(before + 1), kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_TRUE(run.spokenTexts().value(before).startsWith(QStringLiteral("Tolvaneへようこそ。")))
        << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(step("Up", QStringLiteral("7 終了")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("終了します")));
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
}

// A first start ended inside the wizard, by a signal (a logout, a service manager) or by Ctrl+Shift+Q,
// leaves the next start a first start: the wizard again, on the level the user had stepped to.
TEST_P(FirstStart, AStartEndedInsideTheWizardOpensItAgain)
{
    for (const char *end : {"SIGTERM", "ctrl+shift+q"}) {
        SCOPED_TRACE(end);
        ProgramRun first(GetParam());
        first.asNewUser();
        ASSERT_TRUE(first.start()) << first.report().toStdString();
        ASSERT_TRUE(first.waitForSpoken(1, kStepTimeoutMs)) << first.report().toStdString();
        ASSERT_NO_FATAL_FAILURE(step(first, "Return", QStringLiteral("音声の音量。")));
        ASSERT_NO_FATAL_FAILURE(step(first, "Down", QStringLiteral("音量：9")));
        if (QByteArray(end) == "SIGTERM")
            ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
        else
            ASSERT_TRUE(first.pressKey(QString::fromLatin1(end)));
        ASSERT_TRUE(first.waitForExit(kStepTimeoutMs)) << first.report().toStdString();

        const qsizetype before = first.spoken().size();
        ASSERT_TRUE(first.start()) << first.report().toStdString();
        ASSERT_TRUE(first.waitForSpoken(int(before + 1), kStepTimeoutMs)) << first.report().toStdString();
        EXPECT_TRUE(first.spokenTexts().value(before).startsWith(QStringLiteral("ようこそ。")))
            << first.report().toStdString();
        ASSERT_NO_FATAL_FAILURE(step(first, "Return", QStringLiteral("音声の音量。")));
        EXPECT_TRUE(first.spokenTexts().last().endsWith(QStringLiteral("音量：9です。")))
            << first.spokenTexts().last().toStdString();
    }
}

// Esc in the wizard is answered in words: it does not leave the wizard, and the user hears how to.
// Ctrl+Shift+Q on the welcome box, which takes no keys of its own, ends the program within a second,
// the volume stepped to kept.
TEST_P(FirstStart, EscInTheWizardIsAnsweredAndTheWelcomeBoxEndsOnCtrlShiftQ)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(step("Escape", QStringLiteral("初期設定はEscキーでは終わりません。")));
    EXPECT_TRUE(run.spokenTexts().last().contains(QStringLiteral("キャンセルボタン"))) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("音声の音量。")));
    ASSERT_NO_FATAL_FAILURE(step("Down", QStringLiteral("音量：9")));
    ASSERT_NO_FATAL_FAILURE(step("Escape", QStringLiteral("初期設定はEscキーでは終わりません。")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("音声の速度。")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral("画面の表示。")));
    ASSERT_NO_FATAL_FAILURE(step("Return", QStringLiteral(" Tolvaneをお使いいただき")));
    // The box comes a moment after its message.
    QTest::qWait(1000);
    ASSERT_TRUE(run.isRunning()) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    EXPECT_TRUE(run.waitForExit(1000)) << run.report().toStdString();
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs));
    const QStringList kept = settings();
    ASSERT_GT(kept.size(), 1);
    EXPECT_EQ(kept.at(1), "9");
}

INSTANTIATE_TEST_SUITE_P(Keys, FirstStart, ::testing::Values(ProgramRun::Screen::Offscreen, ProgramRun::Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
