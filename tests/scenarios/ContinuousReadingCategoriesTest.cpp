#include "support/ProgramRun.h"
#include "support/ReadingSite.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

// Reading one article after another across the feed source's categories, by continuous reading
// and by the unread jumps, on one kind of screen.
class ReadingAcrossCategories : public ::testing::TestWithParam<Screen>
{
protected:
    ReadingAcrossCategories() : run(GetParam()), script(run) {}

    void SetUp() override
    {
        ASSERT_TRUE(site.registerFeeds(run));
        ASSERT_TRUE(run.start()) << run.report().toStdString();
    }

    // Each feed once, and each page once, in the order read.
    QStringList fetchedOnce() const
    {
        QStringList paths = site.requestedPaths();
        paths.removeDuplicates();
        return paths;
    }

    ReadingSite site;
    ProgramRun run;
    ScenarioScript script;
};

TEST_P(ReadingAcrossCategories, ContinuousReadingFromTheCategoryListStoppedByA)
{
    ASSERT_TRUE(script.play(QStringLiteral("continuous_reading"))) << script.failure().toStdString();
    // The category never opened was fetched by the walk; no page was fetched twice.
    EXPECT_EQ(site.requestedPaths(), fetchedOnce());
    EXPECT_EQ(site.requestedPaths(), (QStringList{"/rss/economy.xml", "/economy/yen.html", "/rss/local.xml",
                                                  "/economy/shop.html", "/local/library.html", "/local/marathon.html",
                                                  "/rss/council.xml", "/council/open.html", "/council/minutes.html"}));
}

TEST_P(ReadingAcrossCategories, UnreadJumpsAndContinuousReadingInAHeadlineList)
{
    ASSERT_TRUE(script.play(QStringLiteral("unread_jumps"))) << script.failure().toStdString();
    EXPECT_EQ(site.requestedPaths(), fetchedOnce());
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadingAcrossCategories, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
