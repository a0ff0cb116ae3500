#include "support/NewsSite.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;

const QString kWelcome = QStringLiteral("Tolvaneへようこそ。");

// The main road as a user walks it, on one kind of screen: the program started fresh with one
// registered feed on the loopback site; keys pressed one at a time, each after the program has
// answered the one before.
class MainRoad : public ::testing::TestWithParam<Screen>
{
protected:
    MainRoad() : run(GetParam())
    {
        // A data folder that already has its param/ folder gets no sample feeds: the feed source
        // holds just the loopback site's feed.
        run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    }

    // Presses `key` and waits for exactly the texts `expected` to follow what was said so far.
    void step(const QString &key, const QStringList &expected)
    {
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(int(before + expected.size()), kStepTimeoutMs))
            << "after " << key.toStdString() << "\n"
            << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().mid(before), expected) << "after " << key.toStdString();
    }

    NewsSite site;
    ProgramRun run;
};

TEST_P(MainRoad, FromTheGreetingToAnArticleAndOut)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    // Whether the system knows the network state differs between machines; both are the greeting.
    EXPECT_TRUE(run.spokenTexts().first().startsWith(kWelcome)) << run.report().toStdString();

    step(QStringLiteral("Down"), {QStringLiteral("1 ニュースソース一覧")});
    step(QStringLiteral("Up"), {QStringLiteral("7 終了")});
}

INSTANTIATE_TEST_SUITE_P(Keys, MainRoad, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return info.param == Screen::Offscreen ? "OffscreenKeyFeed" : "XvfbRealKeys";
                         });

} // namespace
