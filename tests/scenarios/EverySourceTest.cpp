#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/RuleFileSites.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kExitTimeoutMs = 20000;

// A data folder holding every kind of source: the loopback feed, one rule file for each rule-file
// plug-in and the maker's notices, all on loopback sites.
class EverySource : public ::testing::TestWithParam<Screen>
{
protected:
    EverySource() : run(GetParam())
    {
        run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
        EXPECT_TRUE(sites.install(run));
    }

    NewsSite site;
    RuleFileSites sites;
    ProgramRun run;
};

TEST_P(EverySource, AnArticleFromEachKindOfSource)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("every_source"))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();

    // Each page was asked for once, when the user went to it: nothing at start but the notice, no
    // article page for the inline articles, and only the notice files of the categories opened (a
    // notice file that is not there fails its list, which is not asked for again).
    EXPECT_EQ(sites.requestedPaths(),
              (QStringList{"/tolvane/update.txt", "/tarn/national/index.html", "/tarn/national/river.html",
                           "/tarn2/categories.html", "/tarn2/autumn.html", "/tarn2/leaves.html", "/tarn3/index.html",
                           "/tarn3/harbour.html", "/tolvane/bug.txt"}));
    EXPECT_EQ(site.requestedPaths(), (QStringList{"/rss/top.xml", "/news/0401-sakura.html"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, EverySource, ::testing::Values(Screen::Offscreen, Screen::Xvfb), ProgramRun::screenName);

} // namespace
