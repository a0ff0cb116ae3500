/*
 * Runs the inline-article source end to end against the loopback server. It finds categories on
 * list pages and builds each category's article list from one category page. Titles, URLs and
 * contents are then answered from that list without further downloads. The tests cover referers,
 * redirects, the order of replace rules and decoding, and a second reading of the bytes. They also
 * cover sorting, a five-minute reuse window, failures that keep earlier lists, all-or-nothing
 * discovery, bad pages and one shared memory limit across categories.
 */
#include "InlineArticleFixture.h"

#include <QRandomGenerator>

namespace {

using InlineArticleSource = InlineArticleTest;

TEST_F(InlineArticleSource, DiscoversCategoriesWithTheSiteRootAsReferer)
{
    // "two.html" resolves against the list page's folder, as the request for /site/deep/two.html
    // below shows; '/' and ':' in a category name become '_'.
    server.on("/site/deep/lists.html?x=1",
              HttpScript().body(category("/c/one.html", "One") + category("two.html", "a/b:c")));
    Rules r;
    r.lists = QStringList{QStringLiteral("site/deep/lists.html?x=1")};
    ASSERT_TRUE(init(r));
    EXPECT_EQ(source.Get_CategoryNames(), (QStringList{"One", "a_b_c"}));
    // The list page is asked for with the server's root as referer.
    EXPECT_EQ(lastRequestFor("/site/deep/lists.html?x=1").header("Referer"), base().toUtf8());
    // A category page is asked for with its list page, cut before "?", as referer.
    server.on("/site/deep/two.html", HttpScript().body(page({article("T", "B")})));
    ASSERT_TRUE(source.Make_NewsList(2));
    EXPECT_EQ(lastRequestFor("/site/deep/two.html").header("Referer"),
              (base() + QStringLiteral("site/deep/lists.html")).toUtf8());
}

TEST_F(InlineArticleSource, EveryArticleAnswersTheCategoryPagesFinalUrlAndOpensWithoutADownload)
{
    server.on("/site/lists.html", HttpScript().body(category("c1.html", "Top")));
    // The category page redirects, and the articles come from the page at the redirect target.
    server.on("/site/c1.html", HttpScript::redirect(302, "/today/c1.html?d=1"));
    server.on("/today/c1.html?d=1",
              HttpScript().body(page({article("大雨&amp;強風", "各地で&amp;雨"), article("Second", "two")})));
    ASSERT_TRUE(init());
    ASSERT_TRUE(source.Make_NewsList(1));
    // Titles come back with character references decoded.
    EXPECT_EQ(titles(), (QStringList{"大雨&強風", "Second"}));
    EXPECT_EQ(source.Get_NewsList(1), titles());
    const QString url = base() + QStringLiteral("today/c1.html?d=1");
    // Every article answers the final URL after the redirect, query included.
    EXPECT_EQ(source.Get_URL(1, 1), url);
    EXPECT_EQ(source.Get_URL(1, 2), url);
    const qsizetype requests = server.requests().size();
    // Contents come from the stored list, so the request count stays put. InlineArticles::cut
    // leaves bodies encoded, but Get_Contents answers "&amp;" decoded.
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\n各地で&雨"));
    EXPECT_EQ(source.Get_Contents(1, 2), QStringLiteral("\r\ntwo"));
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_EQ(source.Get_Date(1, 1), QString());
    EXPECT_EQ(source.Get_Option(), (QStringList{"", "0", "0"}));
    // Out of range.
    EXPECT_EQ(source.Get_Contents(1, 3), QString());
    EXPECT_EQ(source.Get_Title(2, 1), QString());
    EXPECT_EQ(source.Get_NewsNum(0), 0);
    // Only one category exists, so building a second one fails.
    EXPECT_FALSE(source.Make_NewsList(2));
    // The next build starts from the final URL.
    ASSERT_TRUE(source.Make_NewsList(1, true));
    // Still one request for /site/c1.html: the forced rebuild went straight to the redirect
    // target.
    EXPECT_EQ(requestsFor("/site/c1.html"), 1);
}

TEST_F(InlineArticleSource, ReplaceRulesRunBeforeCharacterReferencesAreDecoded)
{
    Rules r;
    // The first rule sees the raw " &amp; " and the second the raw "&lt;br&gt;". Only the
    // "&amp;co" left over is decoded afterwards, giving "&co".
    r.more = QStringLiteral("[Replace]\r\n/ &amp; / and /\r\n/&lt;br&gt;/\\n/\r\n");
    categoryOf(page({article("t", "Tom &amp; Jerry&lt;br&gt;&amp;co")}), r);
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nTom and Jerry\n&co"));
}

TEST_F(InlineArticleSource, ASecondReadingOfTheSameBytesWhenTheFirstFindsNothing)
{
    // UTF-8 "é" read as CP932 is the half-width "ﾃｩ" that the part keys name.
    Rules r;
    r.parts = QStringLiteral("StartEnd=ﾃｩ,ﾃｩ\r\n");
    categoryOf("x\xC3\xA9<h2>T</h2><p>B</p>\xC3\xA9y", r);
    EXPECT_EQ(titles(), QStringList{"T"});
    // The first reading misses the keys and the same bytes are read a second time, so one request
    // serves both readings.
    EXPECT_EQ(requestsFor("/site/c1.html"), 1);
    // Neither reading finds anything: an empty list, still a made list.
    r.parts = QStringLiteral("StartEnd=<none>,</none>\r\n");
    // categoryOf initialises again and requires Make_NewsList to succeed even though nothing is
    // found.
    categoryOf(page({article("T", "B")}), r);
    EXPECT_EQ(source.Get_NewsNum(1), 0);
    EXPECT_TRUE(source.Make_NewsList(1));
}

TEST_F(InlineArticleSource, SortedReusedForFiveMinutesAndReloadedByRequest)
{
    Rules r;
    r.sortType = QStringLiteral("2");
    // Sort type 2 orders titles without regard to case: "abc", "ABD", "b".
    categoryOf(page({article("b", "1"), article("ABD", "2"), article("abc", "3")}), r);
    EXPECT_EQ(titles(), (QStringList{"abc", "ABD", "b"}));
    // Whole items move: each title keeps its body.
    EXPECT_EQ(source.Get_Contents(1, 3), QStringLiteral("\r\n1"));
    // At 10:05:59 the list is still reused; at 10:06:00 the window has closed and the page is
    // fetched again.
    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 59)));
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/site/c1.html"), 1);
    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 6, 0)));
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/site/c1.html"), 2);
    // A forced build fetches even inside the window.
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(requestsFor("/site/c1.html"), 3);
}

TEST_F(InlineArticleSource, AFailedDownloadLeavesTheEarlierListWhole)
{
    categoryOf(page({article("a", "1"), article("b", "2")}));
    // The announced length exceeds the body, so this download fails.
    server.on("/site/c1.html", HttpScript().contentLength(5000).body(page({article("c", "3")})));
    EXPECT_FALSE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), (QStringList{"a", "b"}));
    // Inside the window that list stands; a forced reload asks again.
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(titles(), (QStringList{"a", "b"}));
    server.on("/site/c1.html", HttpScript().body(page({article("c", "3")})));
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), QStringList{"c"});
}

TEST_F(InlineArticleSource, DiscoveryKeepsAllOrNothing)
{
    // The file: link is refused, and more.html offers no category, so discovery keeps none of the
    // categories.
    server.on("/site/lists.html", HttpScript().body(category("c1.html", "Top") + category("file:///etc/passwd", "x")));
    server.on("/site/more.html", HttpScript().body("<p>nothing here</p>"));
    Rules r;
    r.lists << QStringLiteral("site/more.html");
    ASSERT_TRUE(init(r));
    EXPECT_EQ(source.Get_CategoryNum(), 0);
    EXPECT_FALSE(source.Make_NewsList(1));
    // Now that more.html offers a category, asking for the names runs discovery again and keeps
    // both.
    server.on("/site/more.html", HttpScript().body(category("c2.html", "Two")));
    // A file link from a web page is never taken.
    EXPECT_EQ(source.Get_CategoryNames(), (QStringList{"Top", "Two"}));
}

TEST_F(InlineArticleSource, BadPagesGiveFewerArticlesOrNone)
{
    // A fixed seed gives the same 200,000 noise bytes on every run.
    QRandomGenerator random(5);
    QByteArray noise(200000, Qt::Uninitialized);
    for (char &b : noise)
        b = char(random.bounded(256));
    struct Case {
        const char *name;
        QByteArray page;
        QString delimiter;
        qint32 atLeast;
    };
    // 20,000 chunks, each holding one article; all of them must be kept.
    QByteArray manyChunks = "<main>";
    for (int i = 0; i < 20000; ++i)
        manyChunks += "<h2>t</h2><p>" + QByteArray::number(i) + "</p>;";
    manyChunks += "</main>";
    // Random bytes are no text: a category page of them is a failed download, without articles.
    for (const QByteArray &bytes : {noise, noise + page({article("T", "B")}) + noise}) {
        server.on("/site/lists.html", HttpScript().body(category("c1.html", "Top")));
        server.on("/site/c1.html", HttpScript().body(bytes));
        ASSERT_TRUE(init());
        EXPECT_FALSE(source.Make_NewsList(1, true));
        EXPECT_EQ(source.Get_NewsNum(1), 0);
    }
    // In the last case every character of the part is a delimiter, so every chunk is empty and no
    // article can be found; the build must still succeed.
    const Case cases[] = {
        {"keys that never occur", "<html>no main here</html>", "<hr>", 0},
        {"thousands of chunks", manyChunks, ";", 20000},
        {"a delimiter on every character", "<main>" + QByteArray(300000, 'x') + "</main>", "x", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        r.delimiter = c.delimiter;
        categoryOf(c.page, r);
        EXPECT_GE(source.Get_NewsNum(1), c.atLeast);
        // Any article found must have a body; only the first three are checked.
        for (qint32 i = 1; i <= qMin(source.Get_NewsNum(1), 3); ++i)
            EXPECT_FALSE(source.Get_Contents(1, i).isEmpty());
    }
}

// The article lists of every category share one room: three categories whose titles name a long
// group a hundred times, opened in turn, keep no more than one page may.
TEST_F(InlineArticleSource, TheListsOfEveryCategoryShareOneRoom)
{
    // 1,000 articles, each with a 1,000-character title, in one page.
    QList<QByteArray> articles;
    for (int i = 0; i < 1000; ++i)
        articles << article(QByteArray(1000, 't'), "b");
    const QByteArray text = page(articles);
    server.on("/site/lists.html",
              HttpScript().body(category("c1.html", "One") + category("c2.html", "Two") + category("c3.html", "Three")));
    for (int c = 1; c <= 3; ++c)
        server.on("/site/c" + QByteArray::number(c) + ".html", HttpScript().body(text));
    Rules r;
    // Each title repeats group 1 a hundred times, which is 100,000 characters per title and 100
    // million for a full page, in each of three categories.
    r.title = QStringLiteral("$1").repeated(100);
    ASSERT_TRUE(init(r));
    ASSERT_EQ(source.Get_CategoryNum(), 3);
    expectListsShareOneRoom(3, text.size());
}

} // namespace
