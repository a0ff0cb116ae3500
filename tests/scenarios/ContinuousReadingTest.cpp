/*
 * Starts the program with the loopback news site as a feed source and moves to its category with
 * Down and Return, waiting for each key to be answered by one new spoken line. It then presses A,
 * collects everything spoken until the completion phrase, and checks the start, the move into the
 * category and every article's paragraphs in the feed's order. It also checks that each article's
 * end was said once and that the feed and each page were requested once. Finally it quits with Q.
 */
#include "support/NewsSite.h"
#include "support/ProgramRun.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kStepTimeoutMs = 20000;
// A whole walk may take longer than one step, because it reads every article.
constexpr int kWalkTimeoutMs = 60000;

// Key A in the feed source's category list, in the running program: every article of the loopback
// site's feed is read, in the feed's order, and the walk ends by saying so.
class ContinuousReading : public ::testing::TestWithParam<ProgramRun::Screen>
{
};

TEST_P(ContinuousReading, AReadsEveryArticleOfTheFeedAndSaysWhenItIsDone)
{
    NewsSite site;
    ProgramRun run(GetParam());
    // The result is not checked; a missing feed shows up later as a wrong spoken line.
    run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    // The first spoken line is the program's greeting.
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();

    const QStringList keys{"Down", "Return", "Down", "Return", "Down"};
    for (const QString &key : keys) {
        const qsizetype before = run.spoken().size();
        ASSERT_TRUE(run.pressKey(key)) << run.report().toStdString();
        ASSERT_TRUE(run.waitForSpoken(int(before + 1), kStepTimeoutMs)) << run.report().toStdString();
    }
    // The category list is expected to end on item 1, the loopback feed's name.
    ASSERT_EQ(run.spokenTexts().last(), "1 " + NewsSite::feedName());

    // Lines spoken before A are left out of what is checked.
    const qsizetype before = run.spoken().size();
    ASSERT_TRUE(run.pressKey(QStringLiteral("a")));
    QElapsedTimer waited;
    waited.start();
    // Each wait asks for one more spoken line, with whatever is left of the walk's budget.
    while (!run.spokenTexts().contains(QStringLiteral("連続読み上げ完了")) && waited.elapsed() < kWalkTimeoutMs) {
        // Nothing new within the remaining time means the walk is not going to finish.
        if (!run.waitForSpoken(int(run.spoken().size() + 1), int(kWalkTimeoutMs - waited.elapsed())))
            break;
    }
    const QStringList heard = run.spokenTexts().mid(before);
    ASSERT_TRUE(heard.contains(QStringLiteral("連続読み上げ完了"))) << run.report().toStdString();

    EXPECT_EQ(heard.value(0), "連続読み上げ開始");
    EXPECT_EQ(heard.value(1), NewsSite::feedName() + "カテゴリに移動");
    EXPECT_EQ(heard.last(), "連続読み上げ完了");
    // Each story's paragraphs, one article after the other.
    qsizetype at = 2;
    for (const NewsSite::Article &article : site.articles()) {
        for (const QString &paragraph : article.paragraphs) {
            // The search begins after the last paragraph found, so the paragraphs must come in
            // order.
            const qsizetype found = heard.indexOf(paragraph, at);
            EXPECT_GE(found, at) << paragraph.toStdString() << "\n" << run.report().toStdString();
            // When a paragraph is missing, indexOf gives -1, and max keeps the position from
            // moving back.
            at = std::max(at, found + 1);
        }
    }
    // count matches whole lines only, so the longer phrase that ends the walk is not counted here.
    EXPECT_EQ(heard.count(QStringLiteral("読み上げ完了")), site.articles().size());
    // The feed once, each page once.
    QStringList expectedPaths{"/rss/top.xml"};
    for (const NewsSite::Article &article : site.articles())
        expectedPaths << article.path;
    EXPECT_EQ(site.requestedPaths(), expectedPaths);

    // Q ends the program, which must exit within one step's timeout.
    ASSERT_TRUE(run.pressKey(QStringLiteral("q")));
    EXPECT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, ContinuousReading,
                         ::testing::Values(ProgramRun::Screen::Offscreen, ProgramRun::Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
