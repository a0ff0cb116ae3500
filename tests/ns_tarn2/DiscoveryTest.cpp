/*
 * Tests how the category-list source finds its categories. Every ListURL page is downloaded on the
 * first question, not at init, and each match's link is made absolute against the folder its page
 * landed in. Duplicate URLs are dropped, and names are made usable as file names. The list is kept
 * only when every list page succeeds. The tests then open each category's page and check the
 * referers the server saw.
 */
#include "CategoryListFixture.h"

#include <QUrl>

namespace {

using CategoryListDiscovery = CategoryListTest;

TEST_F(CategoryListDiscovery, FindsCategoriesOnEveryListPageEachUrlOnce)
{
    // The first list page is redirected: relative links are joined to the folder it landed in.
    server.on("/top/lists.html", HttpScript::redirect(302, "/moved/lists.html?s=1"));
    // nat.html on the redirected page and /moved/nat.html on the second page resolve to the same
    // URL, so "again" and "dup" are dropped and three categories remain.
    serve("/moved/lists.html?s=1", category("nat.html", "国内/政治:速報") + category("/world.html", "国際&amp;外交") +
                                       category("nat.html", "again"));
    serve("/second/more.html", category("/moved/nat.html", "dup") + category("sci.html", "科学"));
    Rules r;
    r.lists << QStringLiteral("second/more.html");
    ASSERT_TRUE(init(r));
    // Nothing is downloaded before the categories are asked for.
    EXPECT_TRUE(server.requests().isEmpty());

    ASSERT_EQ(source.Get_CategoryNum(), 3);
    // Names: file-name characters become "_", character references stay as written.
    EXPECT_EQ(source.Get_CategoryNames(), (QStringList{"国内_政治_速報", "国際&amp;外交", "科学"}));
    // Category numbers start at 1; 4 is past the three found and answers empty.
    EXPECT_EQ(source.Get_CategoryName(4), QString());
    // List pages are asked for with their own folder as referer.
    EXPECT_EQ(lastRequestFor("/top/lists.html").header("Referer"), (base() + QStringLiteral("top/")).toUtf8());
    EXPECT_EQ(lastRequestFor("/second/more.html").header("Referer"), (base() + QStringLiteral("second/")).toUtf8());

    // Found once: later questions download nothing more.
    const qsizetype requests = server.requests().size();
    EXPECT_EQ(source.Get_CategoryNum(), 3);
    EXPECT_EQ(server.requests().size(), requests);

    // Each category page is read from its absolute URL, with its list page (cut before "?") as referer.
    serve("/moved/nat.html", headline("a1.html", "A"));
    serve("/world.html", headline("b1.html", "B"));
    serve("/second/sci.html", headline("c1.html", "C"));
    ASSERT_TRUE(source.Make_NewsList(1));
    ASSERT_TRUE(source.Make_NewsList(2));
    ASSERT_TRUE(source.Make_NewsList(3));
    // Category 1 was found on the redirected page, yet its referer is the list URL as configured,
    // not the /moved/ URL it landed on.
    EXPECT_EQ(lastRequestFor("/moved/nat.html").header("Referer"),
              (base() + QStringLiteral("top/lists.html")).toUtf8());
    EXPECT_EQ(lastRequestFor("/second/sci.html").header("Referer"),
              (base() + QStringLiteral("second/more.html")).toUtf8());
    // Headline links are joined to their category page's folder: /moved/ for nat.html, the root
    // for /world.html, /second/ for sci.html.
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("moved/a1.html"));
    EXPECT_EQ(source.Get_URL(2, 1), base() + QStringLiteral("b1.html"));
    EXPECT_EQ(source.Get_URL(3, 1), base() + QStringLiteral("second/c1.html"));
}

TEST_F(CategoryListDiscovery, ABlankUrlTemplateTakesTheFirstHrefOfTheMatch)
{
    serve("/top/lists.html", "<li><a href='one.html' class=x>One</a></li>\n"
                             "<li><span>no link</span></li>\n"
                             "<li><A HREF = two.html>Two</A> <a href=\"three.html\">x</a></li>\n");
    Rules r;
    r.categoryPattern = QStringLiteral("<li>(.*?)</li>");
    // A URL template of spaces counts as blank: the first href inside the whole match is taken,
    // whatever its quoting, letter case or spacing, and the middle item, with no href, yields no
    // category.
    r.categoryUrl = QStringLiteral("   ");
    r.categoryName = QStringLiteral("[$1]");
    ASSERT_TRUE(init(r));
    ASSERT_EQ(source.Get_CategoryNum(), 2);
    // $1 holds the item's markup: "<", ">" and "/" become "_", while single quotes, "=" and blanks
    // stay.
    EXPECT_EQ(source.Get_CategoryName(1), QStringLiteral("[_a href='one.html' class=x_One__a_]"));
    serve("/top/two.html", headline("t.html", "T"));
    // Category 2 comes from the unquoted upper-case HREF two.html, joined to /top/.
    ASSERT_TRUE(source.Make_NewsList(2));
    EXPECT_EQ(source.Get_NewsNum(2), 1);
}

TEST_F(CategoryListDiscovery, KeepsNothingUnlessEveryListPageSucceedsAndTriesAgain)
{
    serve("/top/lists.html", category("c1.html", "Top"));
    Rules r;
    r.lists << QStringLiteral("top/later.html");
    ASSERT_TRUE(init(r));
    // The second list page breaks off: the first page's category is not kept either.
    server.on("/top/later.html", HttpScript().contentLength(5000).body(category("c2.html", "Later")));
    // Since nothing was kept, each of these questions downloads the list pages again.
    EXPECT_EQ(source.Get_CategoryNum(), 0);
    EXPECT_TRUE(source.Get_CategoryNames().isEmpty());
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_CategoryName(1), QString());
    // A second list page that matches nothing fails the same way.
    serve("/top/later.html", "<p>maintenance</p>");
    EXPECT_EQ(source.Get_CategoryNum(), 0);
    // Each question tried again; once both pages answer, the whole list is there.
    const int tries = requestsFor("/top/lists.html");
    // Several questions have been asked since init, each downloading the first list page once
    // more.
    EXPECT_GE(tries, 4);
    serve("/top/later.html", category("c2.html", "Later"));
    EXPECT_EQ(source.Get_CategoryNames(), (QStringList{"Top", "Later"}));
    // Once both pages answer, this one question downloads the first page exactly once more.
    EXPECT_EQ(requestsFor("/top/lists.html"), tries + 1);
}

TEST_F(CategoryListDiscovery, MatchesThatYieldNoCategory)
{
    struct Case {
        const char *name;
        QString url;
        QString categoryName;
        QByteArray page;
        QStringList names;
    };
    // A template naming a group the pattern lacks drops the match; file, mailto, javascript and
    // ftp links are dropped on a web list page; URLs are compared with letter case, so a.html and
    // A.html are two categories.
    const Case cases[] = {
        {"a template naming a missing group", QStringLiteral("$1"), QStringLiteral("$3"), category("a.html", "A"), {}},
        {"a URL template naming a missing group",
         QStringLiteral("$4.html"),
         QStringLiteral("$2"),
         category("a.html", "A"),
         {}},
        {"links a web page may not lead to",
         QStringLiteral("$1"),
         QStringLiteral("$2"),
         category("file:///etc/passwd", "File") + category("mailto:a@example.jp", "Mail") +
             category("javascript:go()", "Script") + category("ftp://x/", "Ftp") + category("a.html", "A"),
         {"A"}},
        {"the URL differs only in letter case",
         QStringLiteral("$1"),
         QStringLiteral("$2"),
         category("a.html", "A") + category("A.html", "B"),
         {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve("/top/lists.html", c.page);
        Rules r;
        r.categoryUrl = c.url;
        r.categoryName = c.categoryName;
        // Init downloads nothing, so the page served for this case is read on the
        // Get_CategoryNames question that follows.
        ASSERT_TRUE(init(r));
        EXPECT_EQ(source.Get_CategoryNames(), c.names);
    }
}

TEST_F(CategoryListDiscovery, AListPageReadFromAFileMayLeadToFiles)
{
    data.writeFile(QStringLiteral("pages/lists.html"),
                   category("c1.html", "Local") + category(base().toUtf8() + "w.html", "Web"));
    data.writeFile(QStringLiteral("pages/c1.html"), headline("a.html", "A"));
    Rules r;
    // The list page is given as a file: URL, so its relative link c1.html is joined to its own
    // folder and read from disk, and a web link on it is kept as well.
    r.lists = QStringList{QUrl::fromLocalFile(data.filePath(QStringLiteral("pages/lists.html"))).toString()};
    ASSERT_TRUE(init(r));
    ASSERT_EQ(source.Get_CategoryNames(), (QStringList{"Local", "Web"}));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_Title(1, 1), QStringLiteral("A"));
}

} // namespace
