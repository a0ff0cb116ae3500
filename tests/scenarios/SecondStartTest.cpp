#include "support/ProgramRun.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;

// The program started again while it runs, on one kind of screen: the second copy hands over and
// ends at once; the running copy says it is back, once, and goes on as before.
class SecondStart : public ::testing::TestWithParam<Screen>
{
protected:
    SecondStart() : run(GetParam()) {}

    void step(const QString &key, const QString &expected)
    {
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(int(before + 1), kStepTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().value(before), expected) << "after " << key.toStdString();
    }

    ProgramRun run;
};

TEST_P(SecondStart, TheRunningCopySaysItIsBackAndTheSecondEnds)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    const QString greeting = run.spokenTexts().first();
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("Down"), QStringLiteral("1 ニュースソース一覧")));

    QElapsedTimer took;
    took.start();
    int exitCode = -1;
    ASSERT_TRUE(run.startAgain(kStepTimeoutMs, exitCode)) << run.report().toStdString();
    EXPECT_EQ(exitCode, 0) << run.report().toStdString();
    // The second copy waits for nothing but the first copy's answer.
    EXPECT_LT(took.elapsed(), kStepTimeoutMs);

    ASSERT_TRUE(run.waitForSpoken(3, kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.spokenTexts().value(2), QStringLiteral("戻りました,メインメニュー"));
    EXPECT_TRUE(run.isRunning());

    // The first copy goes on where it was, and the return was said once.
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("Up"), QStringLiteral("7 終了")));
    ASSERT_NO_FATAL_FAILURE(
        step(QStringLiteral("Return"), QStringLiteral("終了します、ご利用ありがとうございました。")));
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.spokenTexts(), (QStringList{greeting, "1 ニュースソース一覧", "戻りました,メインメニュー", "7 終了",
                                              "終了します、ご利用ありがとうございました。"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, SecondStart, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
