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
    const QString greeting = run.spokenTexts().first();
    EXPECT_TRUE(greeting.startsWith(kWelcome)) << run.report().toStdString();

    struct Step {
        const char *key;
        QStringList heard;
    };
    const Step walk[] = {
        {"Down", {"1 ニュースソース一覧"}},
        {"Return", {"ニュースソースメニューです"}},
        {"Down", {"1 RSS"}},
        {"Return", {"カテゴリメニューです"}},
        {"Down", {"1 ループバック新聞"}},
        // The feed is fetched; the list opens on its first unread headline.
        {"Return", {"記事一覧メニューです(未読3件)、1 [未読]県内で桜が満開に■4月1日9時30分"}},
        {"Down", {"2 [未読]新しい図書館が開館■4月1日9時20分"}},
        // The page is fetched and its story read line by line, after the announcement.
        {"Return",
         {"この記事は8文です。", "駅前に新しい図書館が開館しました。", "蔵書はおよそ十万冊です。",
          "開館時間は午前九時から午後八時までです。", "読み上げ完了"}},
        {"Escape", {"記事一覧メニューです"}},
        // The article just read has lost its unread mark; the one above has not.
        {"Up", {"1 [未読]県内で桜が満開に■4月1日9時30分"}},
        {"Down", {"2 新しい図書館が開館■4月1日9時20分"}},
        {"Escape", {"カテゴリメニューです"}},
        {"Escape", {"ニュースソースメニューです"}},
        {"Escape", {"メインメニューです"}},
        {"Up", {"7 終了"}},
        {"Return", {"終了します、ご利用ありがとうございました。"}},
    };
    QStringList expected{greeting};
    for (const Step &s : walk) {
        ASSERT_NO_FATAL_FAILURE(step(QLatin1String(s.key), s.heard));
        expected += s.heard;
    }

    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    // Nothing else was said on the way, and the site saw the feed and the one page read.
    EXPECT_EQ(run.spokenTexts(), expected);
    EXPECT_EQ(site.requestedPaths(), (QStringList{"/rss/top.xml", "/news/0401-library.html"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, MainRoad, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             return info.param == Screen::Offscreen ? "OffscreenKeyFeed" : "XvfbRealKeys";
                         });

} // namespace
