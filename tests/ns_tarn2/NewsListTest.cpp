/*
 * Tests how a category's headline list is built from its page. Matches become headlines whose
 * titles and dates come from templates, and links are joined to the page's final URL or its base
 * element. A headline with the same link and decoded title as an earlier one is dropped, and a
 * sort type is applied. The list is reused for five minutes on the plugin's clock. A failed
 * download keeps the previous list, and numbers out of range answer empty or false.
 */
#include "CategoryListFixture.h"

namespace {

using CategoryListNews = CategoryListTest;

TEST_F(CategoryListNews, HeadlinesOfACategoryPage)
{
    Rules r;
    // With three groups, "$12" reads as group 1 followed by the digit 2, giving "a.html2"; a "$1"
    // inside the matched title text is kept as written.
    r.newsTitle = QStringLiteral("$2 $12");
    // The three "A&B" spellings on a.html decode to one title and make one headline; b.html with
    // the same title is another.
    categoryOf(headline("a.html", "A&amp;B", "2005/10/13") + headline("a.html", "A&B") + headline("a.html", "A&#38;B") +
                   headline("b.html", "A&B") + headline("/abs/c.html", "Costs $1 more") +
                   headline("http://other.example/d", "D"),
               r);
    // The same link with the same decoded title is one headline.
    EXPECT_EQ(titles(),
              (QStringList{"A&B a.html2", "A&B b.html2", "Costs $1 more /abs/c.html2", "D http://other.example/d2"}));
    // The date follows the title in brackets, with no blank; without a date the title stands alone.
    EXPECT_EQ(source.Get_NewsList(1).value(0), QStringLiteral("A&B a.html2(2005/10/13)"));
    EXPECT_EQ(source.Get_NewsList(1).value(1), QStringLiteral("A&B b.html2"));
    EXPECT_EQ(source.Get_Date(1, 1), QStringLiteral("2005/10/13"));
    EXPECT_EQ(source.Get_Date(1, 2), QString());
    // Links are made absolute against the category page.
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("top/a.html"));
    EXPECT_EQ(source.Get_URL(1, 3), base() + QStringLiteral("abs/c.html"));
    EXPECT_EQ(source.Get_URL(1, 4), QStringLiteral("http://other.example/d"));
    EXPECT_EQ(source.Get_Option(), (QStringList{"", "0", "0"}));
    // Numbers out of range.
    EXPECT_EQ(source.Get_NewsNum(2), 0);
    EXPECT_TRUE(source.Get_NewsList(0).isEmpty());
    EXPECT_EQ(source.Get_Title(1, 5), QString());
    EXPECT_EQ(source.Get_URL(1, 0), QString());
    // Category 2 does not exist, so no list can be made for it.
    EXPECT_FALSE(source.Make_NewsList(2));
}

TEST_F(CategoryListNews, ARedirectedCategoryPageKeepsItsFinalUrl)
{
    serve("/top/lists.html", category("c1.html", "Top"));
    server.on("/top/c1.html", HttpScript::redirect(301, "/new/c1.html"));
    serve("/new/c1.html", headline("a.html", "A"));
    Rules r;
    // The configured list URL has a query; the referer sent for the category page drops it.
    r.lists = QStringList{QStringLiteral("top/lists.html?page=1")};
    server.on("/top/lists.html?page=1", HttpScript().body(category("c1.html", "Top")));
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(lastRequestFor("/top/c1.html").header("Referer"), (base() + QStringLiteral("top/lists.html")).toUtf8());
    // Headlines are joined to the folder the category page was redirected to.
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("new/a.html"));
    // The next build starts from the final URL.
    ASSERT_TRUE(source.Make_NewsList(1, true));
    // The rebuild goes straight to /new/c1.html, so the old URL was asked for only once.
    EXPECT_EQ(requestsFor("/top/c1.html"), 1);
    EXPECT_EQ(requestsFor("/new/c1.html"), 2);
}

// A list page's base element is where the links found on it are joined, as a browser joins them.
TEST_F(CategoryListNews, LinksAreJoinedToTheBaseAListPageNames)
{
    // The list page's base /cats/ places the category, and the category page's "../news/", taken
    // against /cats/, places its headlines.
    serve("/top/lists.html", "<base href=\"/cats/\">" + category("c1.html", "Top"));
    serve("/cats/c1.html", "<head><base href=\"../news/\"></head>" + headline("a.html", "A"));
    ASSERT_TRUE(init(Rules()));
    ASSERT_EQ(source.Get_CategoryNum(), 1);
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("news/a.html"));
}

TEST_F(CategoryListNews, SortTypes)
{
    struct Case {
        const char *sortType;
        QStringList titles;
    };
    // On the page the order is b, ABD, c, abc. "" and "0" keep it, "1" reverses it, "2" sorts
    // titles ascending ignoring letter case, and "3" sorts them descending.
    const Case cases[] = {
        {"", {"b", "ABD", "c", "abc"}},  {"0", {"b", "ABD", "c", "abc"}}, {"1", {"abc", "c", "ABD", "b"}},
        {"2", {"abc", "ABD", "b", "c"}}, {"3", {"c", "b", "ABD", "abc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortType);
        Rules r;
        r.sortType = QString::fromLatin1(c.sortType);
        categoryOf(headline("1", "b") + headline("2", "ABD") + headline("3", "c") + headline("4", "abc"), r);
        EXPECT_EQ(titles(), c.titles);
    }
}

TEST_F(CategoryListNews, ReusedForFiveMinutesUnlessReloaded)
{
    categoryOf(headline("a.html", "A"));
    EXPECT_EQ(requestsFor("/top/c1.html"), 1);
    struct Step {
        QTime at;
        bool reload;
        int requests;
    };
    // Made at 10:00:59: fresh up to 10:05:59, stale at 10:06:00; a reload always downloads.
    const Step steps[] = {{QTime(10, 1, 59), false, 1},
                          {QTime(10, 5, 59), false, 1},
                          {QTime(10, 5, 59), true, 2},
                          {QTime(10, 10, 59), false, 2},
                          {QTime(10, 11, 0), false, 3}};
    // The reload at 10:05:59 restarts the five minutes, so 10:10:59 still reuses the list and
    // 10:11:00 downloads again.
    for (const Step &s : steps) {
        PluginClock::set(QDateTime(QDate(2024, 5, 1), s.at));
        ASSERT_TRUE(source.Make_NewsList(1, s.reload));
        EXPECT_EQ(requestsFor("/top/c1.html"), s.requests) << s.at.toString().toStdString() << " " << s.reload;
    }
}

TEST_F(CategoryListNews, AFailedDownloadGivesFalseAndKeepsTheListForFiveMinutes)
{
    categoryOf(headline("a.html", "A"));
    // A Content-Length of 100 with a two-byte body breaks the download off.
    server.on("/top/c1.html", HttpScript().contentLength(100).body("<a"));
    EXPECT_FALSE(source.Make_NewsList(1, true));
    // The earlier headlines stay after the failed rebuild.
    EXPECT_EQ(titles(), QStringList{"A"});
    EXPECT_TRUE(source.Make_NewsList(1));
    // The normal build after the failure used the kept list: only the first build and the failed
    // one reached the server.
    EXPECT_EQ(requestsFor("/top/c1.html"), 2);
    // The page URL was left as it was: a forced reload asks for it again.
    serve("/top/c1.html", headline("b.html", "B"));
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), QStringList{"B"});
}

TEST_F(CategoryListNews, ABlankNewsUrlTemplateTakesTheHrefAndAMatchWithoutLinkAddsNothing)
{
    Rules r;
    r.newsPattern = QStringLiteral("<li>(.*?)</li>");
    r.newsUrl = QString();
    r.newsTitle = QStringLiteral("$1");
    r.newsDate = QString();
    categoryOf("<li><a href=\"x.html\">X</a></li><li>plain</li>", r);
    // The "plain" item has no link, so it adds no headline.
    ASSERT_EQ(source.Get_NewsNum(1), 1);
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("top/x.html"));
}

} // namespace
