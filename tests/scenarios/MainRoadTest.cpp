#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;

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

    NewsSite site;
    ProgramRun run;
};

TEST_P(MainRoad, FromTheGreetingToAnArticleAndOut)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("main_road"))) << script.failure().toStdString();

    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    // Nothing else was said on the way, and the site saw the feed and the one page read.
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    EXPECT_EQ(site.requestedPaths(), (QStringList{"/rss/top.xml", "/news/0401-library.html"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, MainRoad, ::testing::Values(Screen::Offscreen, Screen::Xvfb), ProgramRun::screenName);

} // namespace
