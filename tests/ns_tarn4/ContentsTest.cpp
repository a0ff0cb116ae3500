/*
 * Tests how the feed source builds an item's article text with Get_Contents. It covers cutting the
 * body between the StartEnd marker pairs of the [Body] section, rewriting the text with [Replace]
 * rules, reading the linked page in WebPage=1 mode, and refusing links that a feed from the web
 * may not follow. It also checks the channel's link that fills in for an item without one. Each
 * test writes a feed file through the fixture, starts the source, builds category 1's list with
 * Make_NewsList and then reads items by their 1-based category and item numbers.
 */
#include "FeedSourceFixture.h"

namespace {

using FeedContents = FeedSourceTest;

// The notice Get_Contents gives when the markers yield no text, followed by the item's address;
// the table cases with an empty expected text compare against it.
const QString kFallback =
    QStringLiteral("\r\n記事本文のデータが取得できませんでした。サイトのページ構成が変化した可能性があります。\r\n\r\n"
                   "記事本文のURLはこちらです：");

TEST_F(FeedContents, CutsTheBodyByItsMarkerPairs)
{
    // Holds two marker pairs, so each case can cut a different piece; for example, with start
    // marker [x] absent, cutting starts at the top and stops before [/a], giving "head[a]one".
    const QByteArray article = "head[a]one[/a]mid[b]two[/b]tail";
    struct Case {
        const char *name;
        QString body;
        QString expected;
    };
    // Every text found starts with "\r\n", and each further pair adds its own "\r\n" piece. In the
    // third-pair case, the [x] pair finds nothing, and "mid" is then searched for after the first
    // cut, which yields "[b]two" up to [/b].
    const Case cases[] = {
        {"one pair", "StartEnd=[a],[/a]", "\r\none"},
        {"start missing: from the top", "StartEnd=[x],[/a]", "\r\nhead[a]one"},
        {"end missing: to the end", "StartEnd=[b],[x]", "\r\ntwo[/b]tail"},
        {"empty end marker", "StartEnd=[b],", "\r\ntwo[/b]tail"},
        {"start marker at the very end", "StartEnd=tail,[a]", QString()},
        {"two pairs", "StartEnd=[a],[/a]\r\nStartEnd=[b],[/b]", "\r\none\r\ntwo"},
        {"second end missing", "StartEnd=[a],[/a]\r\nStartEnd=[b],[x]", "\r\none"},
        {"second start missing: third searched on", "StartEnd=[a],[/a]\r\nStartEnd=[x],[/x]\r\nStartEnd=mid,[/b]",
         "\r\none\r\n[b]two"},
        {"letter case counts", "StartEnd=[A],[/A]\r\nStartEnd=[B],[/B]", QString()},
    };
    // The article sits in content:encoded, and the item has no link, so the notice ends with the
    // channel's link instead.
    server.on("/feed.xml", HttpScript().body(rss20("<item><title>t</title><content:encoded>" + article +
                                                   "</content:encoded></item>")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same feed file is rewritten for every case, and init() loads it again, so settings
        // from one case do not carry into the next.
        feedFile(QStringLiteral("feed"), server.url(QStringLiteral("/feed.xml")),
                 QStringLiteral("[Body]\r\n") + c.body + QStringLiteral("\r\n"));
        ASSERT_TRUE(init());
        ASSERT_TRUE(source.Make_NewsList(1));
        // An empty expected text stands for the notice plus the channel's link.
        const QString expected = c.expected.isEmpty() ? kFallback + QStringLiteral("http://news.example/") : c.expected;
        EXPECT_EQ(source.Get_Contents(1, 1), expected);
    }
}

TEST_F(FeedContents, ReplaceRulesRewriteTheTextAndTheFallback)
{
    const QByteArray bare = server.url(QStringLiteral("/bare.html")).toUtf8();
    server.on("/bare.html", HttpScript().body("<p>Breaking:"));
    // A loopback address on a port nobody listens on, so downloading this item's page fails.
    const QByteArray gone = "http://127.0.0.1:" + QByteArray::number(LoopbackHttpServer::unusedPort()) + "/7";
    // The empty end marker cuts from "Breaking:" to the end of the text. The rule "/news/story/"
    // matches "NEWS" despite the lower-case pattern. The second rule keeps the captured word
    // through $1, and the third rewrites part of the notice itself.
    serveFeed(rss20(item("t", "", "Breaking: NEWS of the day") + item("bare", bare, "") + item("gone", gone, "")),
              QStringLiteral("[Body]\r\nStartEnd=Breaking:,\r\n[Replace]\r\n/news/story/\r\n/(story) of/$1 from/\r\n"
                             "/記事本文のURL/元の記事/\r\n"));
    ASSERT_TRUE(source.Make_NewsList(1));
    // " NEWS of the day" becomes " story of the day" and then " story from the day".
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\n story from the day"));
    // The second item's page holds nothing after the marker, so the fallback answers, rewritten.
    EXPECT_EQ(
        source.Get_Contents(1, 2),
        QStringLiteral("\r\n記事本文のデータが取得できませんでした。サイトのページ構成が変化した可能性があります。"
                       "\r\n\r\n元の記事はこちらです：") +
            QString::fromUtf8(bare));
    // The third item's page cannot be had (nobody serves it): no article, and no notice that the site changed.
    EXPECT_EQ(source.Get_Contents(1, 3), QString());
    // Item 4 and category 2 lie outside what was loaded, and both give an empty text.
    EXPECT_EQ(source.Get_Contents(1, 4), QString());
    EXPECT_EQ(source.Get_Contents(2, 1), QString());
}

TEST_F(FeedContents, WebPageModeReadsTheLinkedPage)
{
    const QByteArray page = server.url(QStringLiteral("/article.html")).toUtf8();
    server.on("/article.html", HttpScript().body("<html><div id=\"main\">The whole story</div><div>ads</div></html>"));
    // With WebPage=1, the markers cut the linked page, and the description "short" is not used.
    serveFeed(rss20(item("t", page, "short")),
              QStringLiteral("WebPage=1\r\n[Body]\r\nStartEnd=<div id=\"main\">,</div>\r\n"));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nThe whole story"));
    // Reading the article fetched the page exactly once.
    EXPECT_EQ(requestsFor("/article.html"), 1);
}

TEST_F(FeedContents, FollowsOnlyWebLinksOfAWebFeed)
{
    data.writeFile(QStringLiteral("secret.txt"), "local secret");
    // Points at the very page the server offers, but through a scheme other than http, so any
    // request for it would show up in requestsFor.
    const QByteArray other = "feed://127.0.0.1:" + QByteArray::number(server.port()) + "/article.html";
    const QByteArray file = "file://" + data.filePath(QStringLiteral("secret.txt")).toUtf8();
    server.on("/article.html", HttpScript().body("page"));
    const QByteArray items = item("feed scheme", other, "") + item("feed scheme described", other, "desc") +
                             item("file", file, "about a file");
    serveFeed(rss20(items), QStringLiteral("WebPage=1\r\n"));
    ASSERT_TRUE(source.Make_NewsList(1));
    ASSERT_EQ(source.Get_NewsNum(1), 3);

    // An unfollowed link gives "\r\n", the description (empty here), "\r\n\r\n" and then a link to
    // the page.
    EXPECT_EQ(source.Get_Contents(1, 1),
              QStringLiteral("\r\n\r\n\r\n<a href=\"%1\">全文はこちら</a>").arg(QString::fromUtf8(other)));
    EXPECT_EQ(source.Get_Contents(1, 2),
              QStringLiteral("\r\ndesc\r\n\r\n<a href=\"%1\">全文はこちら</a>").arg(QString::fromUtf8(other)));
    EXPECT_FALSE(source.Get_Contents(1, 3).contains(QStringLiteral("local secret")));
    // No request proves that the feed-scheme link was never fetched.
    EXPECT_EQ(requestsFor("/article.html"), 0);

    // A feed that is a file of this computer may point at files.
    data.writeFile(QStringLiteral("feed.xml"), rss20(item("file", file, "")));
    // The feed is now read from a file address, and then its file links are followed; with no
    // [Body] section, the whole file comes back.
    feedFile(QStringLiteral("feed"), QStringLiteral("file://") + data.filePath(QStringLiteral("feed.xml")));
    ASSERT_TRUE(init());
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nlocal secret"));
}

TEST_F(FeedContents, AnItemWithoutLinkGetsTheChannelsAddress)
{
    struct Case {
        QByteArray channelLink;
        QString url;
    };
    // A link without a path gains a trailing "/", and a fragment is kept. An empty link gives
    // ":///", and so does a file link.
    const Case cases[] = {
        {"http://news.example", "http://news.example/"},
        {"http://news.example/", "http://news.example/"},
        {"https://news.example/top/index.html#latest", "https://news.example/top/index.html#latest"},
        {"", ":///"},
        // A feed from the web may not name a file of this computer, not even as its channel's address.
        {"file:///etc/passwd", ":///"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channelLink.toStdString());
        serveFeed(rss20(item("t", "", "d"), c.channelLink));
        ASSERT_TRUE(source.Make_NewsList(1));
        EXPECT_EQ(source.Get_URL(1, 1), c.url);
    }
}

} // namespace
