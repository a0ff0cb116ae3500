/*
 * Tests how the feed source builds a category's headline list. It covers RSS 1.0, RSS 2.0 and Atom
 * documents, the SortType orders, reusing a list for five minutes unless a reload is asked for,
 * and what a failed download or a document that is not a feed leaves behind. The articles are
 * checked to stay paired with their headlines.
 */
#include "FeedSourceFixture.h"

#include <QFile>
#include <QTest>

namespace {

using FeedNewsList = FeedSourceTest;

TEST_F(FeedNewsList, ReadsRss10Rss20AndAtom)
{
    struct Case {
        const char *name;
        QByteArray document;
        QStringList headlines;
        QStringList urls;
    };
    // A dated headline gains "■" and the date, with the UTC time 07:52 shown as 16時52分, nine hours
    // later. An author comes before the date with the "名前:" prefix. The Atom case takes its item
    // address from the link marked rel="alternate".
    const Case cases[] = {
        {"rss10",
         "<?xml version=\"1.0\"?><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
         "xmlns=\"http://purl.org/rss/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<channel><title>One</title><link>http://one.example/</link></channel>"
         "<item><title>First</title><link>http://one.example/1</link><description>a</description>"
         "<dc:date>2005-10-15T07:52:51Z</dc:date></item>"
         "<item><title>Second</title><link>http://one.example/2</link><description>b</description></item>"
         "</rdf:RDF>",
         {"First■10月15日16時52分", "Second"},
         {"http://one.example/1", "http://one.example/2"}},
        {"rss20",
         rss20(item("東京の天気", "http://two.example/1", "a") +
               "<item><title>Dated</title><link>http://two.example/2</link><description>b</description>"
               "<author>Taro</author><pubDate>Sat, 15 Oct 2005 07:52:51 GMT</pubDate></item>"),
         {"東京の天気", "Dated■名前:Taro■10月15日16時52分"},
         {"http://two.example/1", "http://two.example/2"}},
        {"atom",
         "<?xml version=\"1.0\"?><feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\"><title>Three</title>"
         "<link rel=\"alternate\" href=\"http://three.example/\"/>"
         "<entry><title>Entry</title><link rel=\"alternate\" href=\"http://three.example/1\"/>"
         "<summary>s</summary></entry></feed>",
         {"Entry"},
         {"http://three.example/1"}},
    };
    for (const Case &c : cases) {
        // Each document has its own path and feed file, so there are three categories named after
        // the cases.
        server.on("/" + QByteArray(c.name), HttpScript().body(c.document));
        feedFile(QLatin1String(c.name), server.url(QLatin1Char('/') + QLatin1String(c.name)));
    }
    ASSERT_TRUE(init());
    ASSERT_EQ(source.Get_CategoryNum(), 3);
    for (qint16 n = 1; n <= 3; ++n) {
        const QString name = source.Get_CategoryName(n);
        SCOPED_TRACE(name.toStdString());
        // The category order comes from the files' times, not from the table, so each category is
        // matched to its case by name.
        const Case &c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case &k) { return name == QLatin1String(k.name); });
        // No headlines exist before Make_NewsList has run.
        EXPECT_EQ(source.Get_NewsNum(n), 0);
        ASSERT_TRUE(source.Make_NewsList(n));
        EXPECT_EQ(source.Get_NewsList(n), c.headlines);
        ASSERT_EQ(source.Get_NewsNum(n), c.headlines.size());
        for (qint32 i = 1; i <= source.Get_NewsNum(n); ++i) {
            EXPECT_EQ(source.Get_Title(n, i), c.headlines[i - 1]);
            EXPECT_EQ(source.Get_URL(n, i), c.urls[i - 1]);
            // Get_Date stays empty even for dated items, because the date is shown in the
            // headline.
            EXPECT_EQ(source.Get_Date(n, i), QString());
        }
        // Index 0 and the index one past the last item both give an empty text.
        EXPECT_EQ(source.Get_Title(n, 0), QString());
        EXPECT_EQ(source.Get_URL(n, source.Get_NewsNum(n) + 1), QString());
    }
    // The client keeps its copy of the last download, as it does everywhere.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(data.filePath(QStringLiteral("html.txt"))); }));
}

TEST_F(FeedNewsList, SortTypesKeepEachHeadlineWithItsArticle)
{
    const QByteArray items =
        item("b", "", "text of b") + item("abc", "", "text of abc") + item("ABD", "", "text of ABD");
    struct Case {
        QString sortType;
        QStringList headlines;
    };
    // An empty type keeps the feed's order. Type 1 orders by code point, so upper case comes
    // first, and type 2 ignores case. Types 3 and 4 reverse 2 and 1, and type 4 happens to match
    // the feed's order here.
    const Case cases[] = {
        {QString(), {"b", "abc", "ABD"}},           {QStringLiteral("1"), {"ABD", "abc", "b"}},
        {QStringLiteral("2"), {"abc", "ABD", "b"}}, {QStringLiteral("3"), {"b", "ABD", "abc"}},
        {QStringLiteral("4"), {"b", "abc", "ABD"}},
    };
    server.on("/feed.xml", HttpScript().body(rss20(items)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortType.toStdString());
        feedFile(QStringLiteral("feed"), server.url(QStringLiteral("/feed.xml")),
                 QStringLiteral("SortType=") + c.sortType + QStringLiteral("\r\n"));
        ASSERT_TRUE(init());
        ASSERT_TRUE(source.Make_NewsList(1));
        ASSERT_EQ(source.Get_NewsList(1), c.headlines);
        // After sorting, each article still belongs to the headline at the same position.
        for (qint32 i = 1; i <= 3; ++i)
            EXPECT_EQ(source.Get_Contents(1, i), QStringLiteral("\r\ntext of ") + c.headlines[i - 1]);
    }
}

TEST_F(FeedNewsList, ReusesTheListForFiveMinutesUnlessReloaded)
{
    serveFeed(rss20(item("one", "", "1")));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/feed.xml"), 1);

    server.on("/feed.xml", HttpScript().body(rss20(item("one", "", "1") + item("two", "", "2"))));
    // Exactly five minutes after the first download, the list is still reused and the server is
    // not asked again.
    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 59)));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/feed.xml"), 1);
    EXPECT_EQ(source.Get_NewsNum(1), 1);

    // Reload set to true downloads again whatever the time.
    ASSERT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(requestsFor("/feed.xml"), 2);
    EXPECT_EQ(source.Get_NewsNum(1), 2);

    // More than five minutes after the reload, the list expires and the feed is downloaded again.
    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 11, 0)));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/feed.xml"), 3);
}

TEST_F(FeedNewsList, AFailedDownloadIsTriedAgainAndLeavesTheLastList)
{
    server.on("/feed.xml", HttpScript::notFound());
    feedFile(QStringLiteral("feed"), server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(init());
    // A 404 response fails and leaves an empty list with no articles.
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_NewsNum(1), 0);
    EXPECT_EQ(source.Get_NewsList(1), QStringList());
    EXPECT_EQ(source.Get_Contents(1, 1), QString());

    // A failed download made no list: the next request downloads again, reload or not.
    server.on("/feed.xml", HttpScript().body(rss20(item("back", "", "1"))));
    // The failure left no list to reuse, so this download happens even though it is within five
    // minutes.
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/feed.xml"), 2);
    EXPECT_EQ(source.Get_NewsList(1), QStringList{QStringLiteral("back")});

    // A document that is no feed fails as well, and leaves the list and its articles as they were.
    server.on("/feed.xml", HttpScript().body("<html><body>moved</body></html>"));
    // An HTML page is not a feed, so the list fails, and the previous headlines and articles stay
    // as they were.
    EXPECT_FALSE(source.Make_NewsList(1, true));
    EXPECT_EQ(source.Get_NewsList(1), QStringList{QStringLiteral("back")});
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\n1"));
}

} // namespace
