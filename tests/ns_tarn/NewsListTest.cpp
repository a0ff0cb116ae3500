#include "SiteSourceFixture.h"

#include "platform/DownloadCancel.h"

#include <QHash>
#include <QTimer>

namespace {

using SiteNewsList = SiteSourceTest;

TEST_F(SiteNewsList, PagesSharingHeadlinesGiveEachOnceInTheOrderFirstFound)
{
    serveList("/list.html", link("s/1", "A") + link("s/2", "B"));
    serveList("/more.html?p=2", link("s/2", "B") + link("s/3", "C") + link("s/1", "A"));
    Rules r;
    r.pages = QStringList{QStringLiteral("list.html"), QStringLiteral("more.html?p=2")};
    ASSERT_TRUE(init(r));
    EXPECT_EQ(source.Get_NewsNum(1), 0);
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(titles(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(source.Get_URL(1, 3), base() + QStringLiteral("s/3"));
    // List pages are asked for with the base URL as referer.
    EXPECT_EQ(lastRequestFor("/more.html?p=2").header("Referer"), base().toUtf8());
    EXPECT_EQ(requestsFor("/list.html"), 1);
}

TEST_F(SiteNewsList, DuplicatesAreTheSameUrlWithTheSameDecodedTitle)
{
    listOf(link("s/1", "A&amp;B") + link("s/1", "A&B") + link("s/1", "A &#38; B") + link("s/2", "A&B") +
           link("S/1", "A&B"));
    EXPECT_EQ(titles(), (QStringList{"A&B", "A & B", "A&B", "A&B"}));
    EXPECT_EQ(source.Get_URL(1, 4), base() + QStringLiteral("S/1"));
}

TEST_F(SiteNewsList, TemplatesBuildUrlsTitlesAndDates)
{
    Rules r;
    r.title = QStringLiteral("$2 ($12) [$4] $0");
    listOf(link("story/1", "Costs $15 billion", "12/13") + link("/story/2", "two") +
               link("http://other.example/3", "three") + link("HTTPS://other.example/4", "four") +
               link("file:///tmp/5", "five"),
           r);
    ASSERT_EQ(source.Get_NewsNum(1), 5);
    // Text put in is never read again; a two-digit reference to a missing group is group 1 and a
    // digit; references to groups the pattern lacks, and $0, stay as typed.
    EXPECT_EQ(source.Get_Title(1, 1), QStringLiteral("Costs $15 billion (story/12) [$4] $0"));
    EXPECT_EQ(source.Get_Date(1, 1), QStringLiteral("12/13"));
    EXPECT_EQ(source.Get_NewsList(1).mid(0, 2),
              (QStringList{"Costs $15 billion (story/12) [$4] $0 (12/13)", "two (/story/22) [$4] $0"}));
    // Relative URLs get the base URL put in front as it is; what comes of it, and an absolute URL, is
    // read as a browser reads an address.
    const QStringList urls{base() + QStringLiteral("story/1"), base() + QStringLiteral("/story/2"),
                           QStringLiteral("http://other.example/3"), QStringLiteral("https://other.example/4"),
                           QStringLiteral("file:///tmp/5")};
    for (qint32 i = 1; i <= 5; ++i)
        EXPECT_EQ(source.Get_URL(1, i), urls.at(i - 1));
}

// An article's address is read as a browser reads an address a page names: "." and ".." folded, and
// no user name or password of the page's; the rule file's own go on to the site it names.
TEST_F(SiteNewsList, ArticleAddressesAreReadAsABrowserReadsThem)
{
    Rules r;
    r.baseUrl = QStringLiteral("http://u:p@") + server.authority() + QStringLiteral("/news/");
    serveList("/news/list.html", link("../a/./1.html", "one") + link("http://admin:admin@other.example/2", "two"));
    server.on("/a/1.html", HttpScript().body("<p>Article one.</p>"));
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    const QByteArray basic = "Basic " + QByteArray("u:p").toBase64();
    EXPECT_EQ(lastRequestFor("/news/list.html").header("Authorization"), basic);
    EXPECT_EQ(source.Get_URL(1, 1), server.url(QStringLiteral("/a/1.html")));
    EXPECT_EQ(source.Get_URL(1, 2), QStringLiteral("http://other.example/2"));
    EXPECT_TRUE(source.Get_Contents(1, 1).contains(QStringLiteral("Article one.")));
    EXPECT_EQ(lastRequestFor("/a/1.html").header("Authorization"), basic);
}

TEST_F(SiteNewsList, SortTypes)
{
    struct Case {
        const char *sortType;
        QStringList titles;
    };
    const Case cases[] = {
        {"", {"banana", "Apple", "cherry", "apple"}},  {"0", {"banana", "Apple", "cherry", "apple"}},
        {"1", {"apple", "cherry", "Apple", "banana"}}, {"2", {"apple", "apple", "banana", "cherry"}},
        {"3", {"cherry", "banana", "apple", "apple"}},
    };
    serveList("/list.html",
              link("s/1", "banana") + link("s/2", "Apple") + link("s/3", "cherry") + link("s/4", "apple"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortType);
        Rules r;
        r.sortType = QString::fromLatin1(c.sortType);
        ASSERT_TRUE(init(r));
        ASSERT_TRUE(source.Make_NewsList(1));
        QStringList found = titles();
        // Titles that differ only in letter case sort as equal, in no particular order.
        if (r.sortType == QLatin1String("2") || r.sortType == QLatin1String("3")) {
            for (QString &t : found)
                t = t.toLower();
        }
        EXPECT_EQ(found, c.titles);
        // Each headline keeps its own article.
        const QHash<QString, QString> own{{"banana", "s/1"}, {"Apple", "s/2"}, {"cherry", "s/3"}, {"apple", "s/4"}};
        for (qint32 i = 1; i <= source.Get_NewsNum(1); ++i)
            EXPECT_EQ(source.Get_URL(1, i), base() + own.value(source.Get_Title(1, i)));
    }
}

TEST_F(SiteNewsList, ReusedWithinFiveMinuteBoundariesUnlessReloaded)
{
    serveList("/list.html", link("s/1", "first"));
    ASSERT_TRUE(init());
    ASSERT_TRUE(source.Make_NewsList(1));
    serveList("/list.html", link("s/2", "second") + link("s/3", "third"));

    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 59)));
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/list.html"), 1);
    EXPECT_EQ(titles(), QStringList{"first"});

    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0)));
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/list.html"), 1);

    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 3, 0)));
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(requestsFor("/list.html"), 2);
    EXPECT_EQ(titles(), (QStringList{"second", "third"}));

    // A list whose page fails is a failed list: it keeps the list it was to replace, and, made by
    // nothing, it is asked for again at the next request.
    server.on("/list.html", HttpScript::notFound());
    PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 9, 0)));
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/list.html"), 3);
    EXPECT_EQ(titles(), (QStringList{"second", "third"}));
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(requestsFor("/list.html"), 4);
}

TEST_F(SiteNewsList, NumbersOutOfRange)
{
    listOf(link("s/1", "one", "5/1"));
    ASSERT_EQ(source.Get_NewsNum(1), 1);
    EXPECT_FALSE(source.Make_NewsList(0));
    EXPECT_FALSE(source.Make_NewsList(2, true));
    EXPECT_EQ(source.Get_NewsNum(0), 0);
    EXPECT_EQ(source.Get_NewsNum(2), 0);
    EXPECT_EQ(source.Get_NewsList(0), QStringList());
    EXPECT_EQ(source.Get_CategoryName(0), QString());
    EXPECT_EQ(source.Get_CategoryNames(), QStringList{"Top"});
    const int before = server.requests().size();
    for (qint32 idx : {0, 2}) {
        EXPECT_EQ(source.Get_Title(1, idx), QString());
        EXPECT_EQ(source.Get_URL(1, idx), QString());
        EXPECT_EQ(source.Get_Date(1, idx), QString());
        EXPECT_EQ(source.Get_Contents(1, idx), QString());
    }
    EXPECT_EQ(source.Get_Contents(0, 1), QString());
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(source.Get_Option(), (QStringList{"", "0", "0"}));
}

TEST_F(SiteNewsList, APageThatCannotBeHadAddsNothing)
{
    // A pattern that also matches an empty text finds nothing in a page that did not come.
    const QString gone = QStringLiteral("http://127.0.0.1:%1/gone.html").arg(LoopbackHttpServer::unusedPort());
    Rules r;
    r.pages = QStringList{gone, QStringLiteral("list.html")};
    r.pattern = QStringLiteral("x*");
    r.title = QStringLiteral("found");
    serveList("/list.html", "x");
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(titles(), QStringList{"found"});
    // With no page at all the list fails.
    r.pages = QStringList{gone};
    ASSERT_TRUE(init(r));
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_NewsNum(1), 0);
}

TEST_F(SiteNewsList, ACategoryWithoutItemPatternListsNothing)
{
    serveList("/list.html", link("s/1", "one"));
    Rules r;
    r.more = QStringLiteral("[Category]\r\nCategory2=Other,list.html\r\n[NewsTitle]\r\nCategory2=$2\r\n");
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(2));
    EXPECT_EQ(source.Get_NewsNum(2), 0);
    EXPECT_EQ(requestsFor("/list.html"), 1);
    ASSERT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(titles(), QStringList{"one"});
}

TEST_F(SiteNewsList, AStopDuringOnePageHoldsForThePagesAfterIt)
{
    serveList("/list.html", link("s/1", "first"));
    server.on("/slow.html", HttpScript().contentLength(1000).piece("<a href=").stall());
    serveList("/more.html", link("s/2", "second"));
    Rules r;
    r.pages = QStringList{QStringLiteral("list.html"), QStringLiteral("slow.html"), QStringLiteral("more.html")};
    ASSERT_TRUE(init(r));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (requestsFor("/slow.html") == 0)
            return;
        poll.stop();
        DownloadCancel::request();
    });
    poll.start(5);
    // A stopped list is a failed one: a part of it would pass for the whole.
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_FALSE(poll.isActive());
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(requestsFor("/more.html"), 0);
    // The next list is read whole again.
    server.on("/slow.html", HttpScript().body(link("s/3", "third")));
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), (QStringList{"first", "third", "second"}));
}

} // namespace
