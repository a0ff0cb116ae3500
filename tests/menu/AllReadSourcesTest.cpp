/*
 * Runs continuous reading (the A key) over news sources through AllReadFixture's clock-driven main
 * loop and compares the route heard. The cases cover bookmark walks, a source that keeps no read
 * marks, the feed plug-in over a loopback HTTP server, and linked pages that fail. Each test
 * writes source tables into the data folder, calls begin() to load the plug-ins and start the
 * menu, and places the cursor with choose() or Select_. It then takes the transcript from
 * readAll() or run() and reduces it with route() to the notices and article titles.
 */
#include "AllReadFixture.h"

#include "core/VirtualKey.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

namespace {

// Empty subclass, so these tests report under a name of their own.
class AllReadSourcesTest : public AllReadFixture
{
};

TEST_F(AllReadSourcesTest, TheBookmarkWalkPassesOverRowsNamingNothingAndOpensWhatItAnnounced)
{
    addRuleSource("ns_a.param", "SourceName=朝刊\n"
                                "Category=政治\n"
                                "Item=首相会見|http://127.0.0.1/p1|首相が会見した。\n"
                                "Category=経済\n"
                                "Item=株価上昇|http://127.0.0.1/e1|株価が上がった。\n"
                                "Item=円安進む|http://127.0.0.1/e2|円安が進んだ。\n");
    // Two sources of one name, each with a category of the bookmarked name.
    addRuleSource("ns_b.param", "SourceName=夕刊\n"
                                "Category=政治\n"
                                "Item=夕刊一の記事|http://127.0.0.1/b1|一の本文。\n");
    // CallLog names a file in the data folder where this source records its calls. callLog() reads
    // it back later to prove this source was never asked for its list.
    addRuleSource("ns_c.param", "SourceName=夕刊\n"
                                "CallLog=c-calls.txt\n"
                                "Category=政治\n"
                                "Item=夕刊二の記事|http://127.0.0.1/c1|二の本文。\n");
    // A list edited by hand: a source and a category that are gone, an empty row, a broken row.
    data.writeFile(QStringLiteral("bookmark.list"), QStringLiteral("消えた新聞,政治,\r\n"
                                                                   "朝刊,消えた欄,\r\n"
                                                                   ",,\r\n"
                                                                   "ゴミ\r\n"
                                                                   "朝刊,経済,\r\n"
                                                                   "夕刊,政治,\r\n"
                                                                   "朝刊,政治,\r\n")
                                                        .toUtf8());
    begin();
    // The name appears twice, once for each of the last two param files. The route below shows
    // that the bookmark row for that name and category reaches the first of them.
    ASSERT_EQ(vm().m_news_s->Get_SourceList(), (QStringList{"朝刊", "夕刊", "夕刊"}));
    vm().JumpBookMark();
    // Selecting row 1 absolutely starts the walk from the first bookmark row. The rows naming a
    // missing source or category, the empty row and the broken row produce no move notice in the
    // expected route; only the last three rows do, in file order.
    ASSERT_EQ(vm().Get_MenuNo(), 2);
    vm().Select_(1, true, true, false);

    EXPECT_EQ(route(readAll()), (QStringList{"連続読み上げ開始", "朝刊の経済カテゴリに移動", "株価上昇", "円安進む",
                                             "夕刊の政治カテゴリに移動", "夕刊一の記事", "朝刊の政治カテゴリに移動",
                                             "首相会見", "連続読み上げ完了"}));
    // The second source of the name was never asked for its list.
    EXPECT_FALSE(callLog("c-calls.txt").contains("Make_NewsList 1"));
    // When the walk ends, the menu is back on the bookmark list and the continuous-reading timer
    // has stopped.
    EXPECT_EQ(vm().Get_MenuNo(), 2);
    EXPECT_FALSE(timerOn());
}

TEST_F(AllReadSourcesTest, ASourceWithoutReadMarksHasEachArticleReadOnceAndTheWalkEnds)
{
    // The fixture treats this plain source's options as the ones that keep no read marks, so every
    // case below can read the same articles again.
    addPlainSource("SourceName=号外\n"
                   "Options=|0|1\n"
                   "Category=速報\n"
                   "Item=一報|http://127.0.0.1/n1|一報の本文。\n"
                   "Item=二報|http://127.0.0.1/n2|二報の本文。\n"
                   "Item=三報|http://127.0.0.1/n3|三報の本文。\n"
                   "Category=続報\n"
                   "Item=続報一|http://127.0.0.1/m1|続報の本文。\n"
                   "Category=空欄\n");
    data.writeFile(QStringLiteral("bookmark.list"), QStringLiteral("号外,続報,\r\n号外,速報,\r\n").toUtf8());
    begin();
    const struct {
        const char *name;
        std::function<void()> setUp;
        QStringList route;
    } cases[] = {
        {"the category list",
         [&] {
             // The first three choose(1) calls go down to the headline list of the first category,
             // and back() returns to the category list. The cursor then sits on the first
             // category, so the walk runs through every category, and even the empty last one is
             // announced.
             choose(1);
             choose(1);
             choose(1);
             back();
             vm().Select_(1, true, true, false);
         },
         {"連続読み上げ開始", "一報", "二報", "三報", "続報カテゴリに移動", "続報一", "空欄カテゴリに移動",
          "連続読み上げ完了"}},
        {"the bookmarks",
         [&] {
             vm().JumpBookMark();
             vm().Select_(1, true, true, false);
         },
         {"連続読み上げ開始", "続報一", "一報", "二報", "三報", "連続読み上げ完了"}},
        // From the headline list, the article under the cursor first.
        {"the headline list",
         [&] {
             choose(1);
             choose(1);
             choose(1);
             // The cursor is on the second headline, so the walk starts at that article. The
             // expected route shows that a walk begun in a headline list stays within that
             // category.
             vm().Select_(2, true, true, false);
         },
         {"連続読み上げ開始", "二報", "三報", "連続読み上げ完了"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one running menu, so each one first returns to the main menu. Since
        // nothing is marked read, the articles read in an earlier case are read again.
        vm().GoMain();
        c.setUp();
        EXPECT_EQ(route(readAll()), c.route);
        EXPECT_FALSE(timerOn());
    }
}

TEST_F(AllReadSourcesTest, AWalkWithoutReadMarksGoesOnAfterTheArticleJumpedTo)
{
    addPlainSource("SourceName=号外\n"
                   "Options=|0|1\n"
                   "Category=速報\n"
                   "Item=一報|http://127.0.0.1/n1|一報の本文。\n"
                   "Item=二報|http://127.0.0.1/n2|二報の本文。\n"
                   "Item=三報|http://127.0.0.1/n3|三報の本文。\n");
    begin();
    choose(1);
    choose(1);
    choose(1);
    back();
    vm().Select_(1, true, true, false);
    press('A');
    hush();
    Clock::advance(100);
    // One 100 ms step of the continuous-reading timer, with speech done, opens the first article.
    ClockTimer::fireDue();
    ASSERT_EQ(vm().Get_KijiTitle(), "一報");

    // "." in the article: the next one opens and the walk stays on.
    hush();
    // The period key jumps to the next article during the walk. That article's announcement is
    // heard before run() clears the transcript, so the route holds only what follows it.
    press(VirtualKey::OemPeriod);
    ASSERT_EQ(vm().Get_KijiTitle(), "二報");
    ASSERT_TRUE(vm().IsAllRead());
    EXPECT_EQ(route(run()), (QStringList{"三報", "連続読み上げ完了"}));
}

// The feed source over the loopback server, as the program uses it: A in its category list reads
// every unread article of the category, then of the next, in order, each list downloaded once.
TEST_F(AllReadSourcesTest, TheFeedSourceIsReadToItsEnd)
{
    LoopbackHttpServer server;
    // Builds an RSS 2.0 document whose items carry a title and a description, so each article's
    // text comes from the feed itself.
    const auto feed = [](const QByteArray &channel, const QList<QByteArray> &titles) {
        QByteArray items;
        for (const QByteArray &t : titles)
            items += "<item><title>" + t + "</title><description>" + t + "の本文です。</description></item>";
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>" + channel +
               "</title><link>http://news.example/</link>" + items + "</channel></rss>";
    };
    server.on("/morning.xml", HttpScript().body(feed("朝の便", {"朝一", "朝二"})));
    server.on("/evening.xml", HttpScript().body(feed("夕の便", {"夕一", "夕二"})));
    for (const auto &[name, path] : {std::pair{"morning", "/morning.xml"}, {"evening", "/evening.xml"}}) {
        data.writeFile(QStringLiteral("param/ns_%1.param4").arg(QLatin1String(name)),
                       QStringLiteral("[NewsSource]\r\nSourceName=%1\r\nRSS=%2\r\n")
                           .arg(QLatin1String(name), server.url(QLatin1String(path)))
                           .toUtf8());
    }
    // The feed plug-in is copied into the program folder before begin(), which loads the plug-ins
    // found there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    begin();
    choose(1);
    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 64);
    const QStringList categories = vm().m_news_s->Get_CategoryNames(1);
    ASSERT_EQ(categories.size(), 2);
    // The first category read by hand in part: its first article is read.
    choose(1);
    choose(1);
    vm().Stop_Read();
    back();
    back();
    vm().Select_(1, true, true, false);

    const QString first = categories[0] == QLatin1String("morning") ? QStringLiteral("朝") : QStringLiteral("夕");
    const QString second = first == QStringLiteral("朝") ? QStringLiteral("夕") : QStringLiteral("朝");
    EXPECT_EQ(route(readAll()), (QStringList{"連続読み上げ開始", first + "二", categories[1] + "カテゴリに移動",
                                             second + "一", second + "二", "連続読み上げ完了"}));
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    // Each feed is requested exactly once, so the walk reuses the lists already downloaded and
    // does not fetch them again.
    for (const char *target : {"/morning.xml", "/evening.xml"}) {
        int requests = 0;
        for (const RecordedRequest &r : server.requests())
            requests += r.target == target ? 1 : 0;
        EXPECT_EQ(requests, 1) << target;
    }
}

// A feed read from its linked pages, two of which answer an error page: the walk says that each of
// those could not be read and goes on, and reads nothing of the error pages.
TEST_F(AllReadSourcesTest, TheWalkSaysABrokenPageAndGoesOn)
{
    LoopbackHttpServer server;
    QByteArray items;
    for (const char *name : {"gone", "good", "broken"}) {
        items += "<item><title>" + QByteArray(name) + "</title><link>" +
                 server.url(QStringLiteral("/%1.html").arg(QLatin1String(name))).toUtf8() + "</link></item>";
    }
    server.on("/walk.xml", HttpScript().body("<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\">"
                                             "<channel><title>便</title><link>http://news.example/</link>" +
                                             items + "</channel></rss>"));
    const QByteArray errorPage = "<html><title>Error response</title><p>Error response 404 Not Found</p></html>";
    // The 404 and 500 pages both return an HTML error body. The checks below show that neither
    // body is spoken.
    server.on("/gone.html", HttpScript(404).body(errorPage));
    server.on("/broken.html", HttpScript(500).body(errorPage));
    server.on("/good.html", HttpScript().body("<html><p>良い記事の本文です。</p></html>"));
    data.writeFile(QStringLiteral("param/ns_walk.param4"),
                   QStringLiteral("[NewsSource]\r\nSourceName=walk\r\nRSS=%1\r\nWebPage=1\r\n")
                       .arg(server.url(QStringLiteral("/walk.xml")))
                       .toUtf8());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    begin();
    choose(1);
    choose(1);
    choose(1);
    // Three choices lead to the headline list of the only category, and the walk starts at its
    // first headline.
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    vm().Select_(1, true, true, false);

    const QStringList heard = readAll();
    const QString failed = QStringLiteral("記事本文の解析に失敗しました");
    // The failure notice is heard once for each of the two error pages.
    EXPECT_EQ(heard.count(failed), 2) << heard.join(u'|').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("良い記事の本文です。"))) << heard.join(u'|').toStdString();
    EXPECT_FALSE(heard.join(u'|').contains(QStringLiteral("Error response")));
    // value() returns an empty string when nothing was heard, so this check fails instead of
    // indexing out of range.
    EXPECT_EQ(heard.value(heard.size() - 1), QStringLiteral("連続読み上げ完了"));
    // Only the good page adds a title to the route, which shows the failed pages are skipped and
    // the walk still reaches its end notice.
    EXPECT_EQ(route(heard), (QStringList{"連続読み上げ開始", "good", "連続読み上げ完了"}));
}

} // namespace
