#include "support/ProgramRun.h"
#include "support/ReadingSite.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

// Inside an open article, on one kind of screen: paragraph and link jumps, the full readout, the
// clipboard, find with its result list, and a link followed into the built-in browser.
class ArticleNavigation : public ::testing::TestWithParam<Screen>
{
protected:
    ArticleNavigation() : run(GetParam()), script(run) {}

    ReadingSite site;
    ProgramRun run;
    ScenarioScript script;
};

TEST_P(ArticleNavigation, JumpsFindAndALinkFollowed)
{
    ASSERT_TRUE(site.registerFeeds(run));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    script.set(QStringLiteral("HOURS"), site.url(QStringLiteral("/pages/hours.html")));
    ASSERT_TRUE(script.play(QStringLiteral("article_navigation"))) << script.failure().toStdString();
    // The article once, then the page its link names.
    EXPECT_EQ(site.requestedPaths(), (QStringList{"/rss/local.xml", "/local/library.html", "/pages/hours.html"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ArticleNavigation, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
