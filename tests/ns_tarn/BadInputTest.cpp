#include "SiteSourceFixture.h"

#include "platform/DownloadCancel.h"
#include "platform/MatchBudget.h"
#include "platform/ScanNotice.h"
#include "webtext/CHttp.h"
#include "webtext/HtmlTextCopy.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <random>

namespace {

using SiteBadInput = SiteSourceTest;

// Asks downloads to stop, as Esc does, once the page is in: every download leaves its text in
// html.txt. `esc` stays active until then.
void escOnceThePageIsIn(QTimer &esc)
{
    // The copy of an earlier download is not taken for this page's.
    EXPECT_TRUE(QTest::qWaitFor(HtmlTextCopy::settled, 20000));
    QFile::remove(QStringLiteral("html.txt"));
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&esc] {
        if (QFile::exists(QStringLiteral("html.txt"))) {
            DownloadCancel::request();
            esc.stop();
        }
    });
    esc.start();
}

// A pattern that backtracks badly at every start position of a megabyte page (runs of twenty "a"
// ended by "c", never by the "b" it looks for): the work over the page is bounded, the list is made
// with what was found before the engine gave up, and nothing hangs.
TEST_F(SiteBadInput, APatternThatBacktracksBadlyOnAMegabytePage)
{
    const QByteArray run = QByteArray(20, 'a') + 'c';
    const QByteArray page = link("s/1", "before") + run.repeated((1 << 20) / run.size()) + "<b>";
    server.on("/list.html", HttpScript().body(page));
    struct Case {
        const char *pattern;
        const char *title;
        QStringList found;
    };
    const Case cases[] = {
        {"<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b", "$2", {"before"}},
        {"<a href=\"([^\"]*)\">([^<]*)</a>|(a|aa)+b", "$2", {"before"}},
        {"(a+)+b", "x", {}},
        {"(.*a){12}<b>", "x", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        Rules r;
        r.pattern = QString::fromLatin1(c.pattern);
        r.title = QString::fromLatin1(c.title);
        ASSERT_TRUE(init(r));
        EXPECT_TRUE(source.Make_NewsList(1, true));
        EXPECT_EQ(titles(), c.found);
    }
}

// A pattern that backtracks at every place of every run of a page does not hold the program: the
// user's Esc, heard while the page is matched, stops it, and the stopped list is a failed one, as a
// stopped download is (a part of it would pass for the whole list).
TEST_F(SiteBadInput, APatternThatBacktracksOnEveryRunIsStoppedByTheUser)
{
    QByteArray runs;
    for (int i = 0; i < 5000; ++i)
        runs += QByteArray(20, 'a') + 'c';
    server.on("/list.html", HttpScript().body(link("s/1", "before") + runs + link("s/2", "after")));
    Rules r;
    r.pattern = QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b");
    ASSERT_TRUE(init(r));
    QTimer esc;
    escOnceThePageIsIn(esc);
    EXPECT_FALSE(source.Make_NewsList(1, true));
    EXPECT_FALSE(esc.isActive());
    EXPECT_EQ(source.Get_NewsNum(1), 0);
}

// A list pattern whose one try over a long line reaches the engine's limits: the list keeps what
// was found before it, and the program is told the list may be incomplete.
TEST_F(SiteBadInput, APatternAtTheEnginesLimitsGivesWhatItFound)
{
    server.on("/list.html", HttpScript().body(link("s/1", "before") + QByteArray(1 << 20, 'b') + "\n"));
    Rules r;
    r.pattern = QStringLiteral(".*.*.*x|<a href=\"([^\"]*)\">([^<]*)</a>");
    ASSERT_TRUE(init(r));
    const quint64 told = ScanNotice::count();
    EXPECT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("before")});
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// Thousands of replace rules or cut keys over a large article: Esc, heard while they work, stops
// them, and the article fails as a stopped download does.
TEST_F(SiteBadInput, RulesOverAnArticleAreStoppedByTheUser)
{
    QString manyRules = QStringLiteral("[NewsBodyReplace]\r\n");
    for (int i = 0; i < 10000; ++i)
        manyRules += QStringLiteral("Category1=/q%1z/r/\r\n").arg(i);
    QString manyPairs = QStringLiteral("[NewsBodyStartEnd]\r\n");
    for (int i = 0; i < 1000; ++i)
        manyPairs += QStringLiteral("Category1=<q%1>,</q%1>\r\n").arg(i);
    server.on("/story.html", HttpScript().body(QByteArray(4 << 20, 'x')));
    for (const QString &more : {manyRules, manyPairs}) {
        SCOPED_TRACE(more.left(20).toStdString());
        Rules r;
        r.more = more;
        serveList("/list.html", link("story.html", "t"));
        ASSERT_TRUE(init(r));
        ASSERT_TRUE(source.Make_NewsList(1, true));
        QTimer esc;
        escOnceThePageIsIn(esc);
        EXPECT_EQ(source.Get_Contents(1, 1), QString());
        EXPECT_FALSE(esc.isActive());
    }
}

// A pattern that matches at nearly every character of a big page: the list stops at what a category
// can hold, and the matches held on the way stay bounded.
TEST_F(SiteBadInput, APatternThatMatchesEverywhereOnABigPage)
{
    server.on("/list.html", HttpScript().body(QByteArray(8 << 20, 'a')));
    Rules r;
    r.pattern = QStringLiteral("(.)");
    r.title = QStringLiteral("$1");
    r.url = QStringLiteral("s/$1");
    ASSERT_TRUE(init(r));
    EXPECT_TRUE(source.Make_NewsList(1, true));
    // Every match is the same headline: it is listed once.
    EXPECT_EQ(source.Get_NewsNum(1), 1);
}

// A title template naming a long group a hundred times would make 200 MB of headlines from a 1 MB
// page: what the list keeps stops at the page's room, the headlines made before are listed in
// order, and the list is said to be incomplete.
TEST_F(SiteBadInput, ATemplateNamingALongGroupManyTimesStopsAtThePagesRoom)
{
    QByteArray links;
    for (int i = 0; i < 1000; ++i)
        links += link("s/" + QByteArray::number(i), QByteArray::number(i) + ' ' + QByteArray(1000, 't'));
    serveList("/list.html", links);
    Rules r;
    r.title = QStringLiteral("$2").repeated(100);
    ASSERT_TRUE(init(r));
    const quint64 told = ScanNotice::count();
    EXPECT_TRUE(source.Make_NewsList(1, true));
    const QStringList listed = titles();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_LT(listed.size(), 1000);
    EXPECT_TRUE(listed.last().startsWith(QString::number(listed.size() - 1) + u' '));
    EXPECT_LE(listed.join(QString()).size(), links.size() + MatchBudget::kMaxTextGrowth);
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// The room is one for the whole list, not one for each of its pages: three such pages keep no
// more than one page does, and the notice is heard.
TEST_F(SiteBadInput, ThePagesOfOneListShareItsRoom)
{
    Rules r;
    r.pages.clear();
    QByteArray links;
    for (int page = 1; page <= 3; ++page) {
        links.clear();
        for (int i = 0; i < 1000; ++i)
            links += link("s/" + QByteArray::number(page * 1000 + i), QByteArray::number(page) + QByteArray(1000, 't'));
        serveList("/list" + QByteArray::number(page) + ".html", links);
        r.pages << QStringLiteral("list%1.html").arg(page);
    }
    r.title = QStringLiteral("$2").repeated(100);
    ASSERT_TRUE(init(r));
    const quint64 told = ScanNotice::count();
    EXPECT_TRUE(source.Make_NewsList(1, true));
    const QStringList listed = titles();
    ASSERT_FALSE(listed.isEmpty());
    qsizetype kept = 0;
    for (const QString &title : listed)
        kept += title.size();
    EXPECT_LE(kept, links.size() + MatchBudget::kMaxTextGrowth);
    EXPECT_GT(ScanNotice::count(), told);
}

// The room is one for the whole source too: three categories of such a page, opened in turn, keep
// no more than one page does, however long the source lives.
TEST_F(SiteBadInput, TheListsOfEveryCategoryShareOneRoom)
{
    QByteArray links;
    for (int i = 0; i < 1000; ++i)
        links += link("s/" + QByteArray::number(i), QByteArray(1000, 't'));
    serveList("/list.html", links);
    QString text =
        QStringLiteral("[NewsSource]\r\nSourceName=Site\r\nBaseURL=") + base() + QStringLiteral("\r\n[Category]\r\n");
    for (int c = 1; c <= 3; ++c)
        text += QStringLiteral("Category%1=c%1,list.html\r\n").arg(c);
    text += QStringLiteral("[NewsURL_RegExp]\r\nAllCategory=<a href=\"([^\"]*)\">([^<]*)</a>\r\n"
                           "[NewsURL]\r\nAllCategory=$1\r\n[NewsTitle]\r\nAllCategory=") +
            QStringLiteral("$2").repeated(100) + QStringLiteral("\r\n");
    ASSERT_TRUE(initText(text));
    expectListsShareOneRoom(3, links.size());
}

TEST_F(SiteBadInput, TruncatedBinaryAndOversizedPages)
{
    QByteArray binary(300000, '\0');
    std::mt19937 rng(7);
    for (char &b : binary)
        b = char(rng());
    binary += link("s/1", "after binary");
    server.on("/cut.html", HttpScript().contentLength(5000).body(link("s/2", "cut short")));
    server.on("/binary.html", HttpScript().body(binary));
    server.on("/huge.html", HttpScript().contentLength(CHttp::kMaxBody + 1).body(link("s/3", "huge")));
    server.on("/s/1", HttpScript().body(binary));
    server.on("/s/4", HttpScript().contentLength(5000).body("<p>cut article"));
    serveList("/list.html", link("s/1", "binary article") + link("s/4", "cut article"));
    Rules r;
    r.pages = QStringList{QStringLiteral("cut.html"), QStringLiteral("binary.html"), QStringLiteral("huge.html"),
                          QStringLiteral("list.html")};
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    // Only the complete pages count; a binary page is read up to its first NUL, as any page is.
    EXPECT_EQ(titles(), (QStringList{"binary article", "cut article"}));
    EXPECT_FALSE(source.Get_Contents(1, 1).contains(QChar(0)));
    EXPECT_EQ(source.Get_Contents(1, 2), QString());
}

TEST_F(SiteBadInput, RuleFilesOfRandomBytes)
{
    std::mt19937 rng(33);
    const QByteArray pieces[] = {"[NewsSource]\n",
                                 "[Category]\n",
                                 "[NewsURL_RegExp]\n",
                                 "[NewsURL]\n",
                                 "[NewsTitle]\n",
                                 "[NewsDate]\n",
                                 "[NewsBodyStartEnd]\n",
                                 "[NewsBodyReplace]\n",
                                 "Category1=a,b\n",
                                 "Category999=x,y\n",
                                 "AllCategory=",
                                 "\\/",
                                 "$1",
                                 ",",
                                 "/",
                                 "\n"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int parts = int(rng() % 40);
        for (int i = 0; i < parts; ++i) {
            if (rng() % 2)
                bytes += pieces[rng() % std::size(pieces)];
            else
                bytes += char(rng());
        }
        data.writeFile(QStringLiteral("param/ns_site.param"), bytes);
        const bool usable = source.InitInstance(QStringLiteral("UA"), QString(), 100, 100, 100,
                                                data.filePath(QStringLiteral("param/ns_site.param")));
        const qint16 count = source.Get_CategoryNum();
        EXPECT_EQ(usable, count > 0 && messages.isEmpty());
        EXPECT_EQ(source.Get_CategoryNames().size(), count);
        EXPECT_LE(messages.size(), 1);
        // Whatever was read, its first category answers (its pages are no addresses to fetch, so a
        // list with any page fails, and one without pages is made empty).
        if (count > 0) {
            EXPECT_EQ(source.Make_NewsList(1, true), source.rules().Get_CategoryURLNum(1) == 0);
            EXPECT_EQ(source.Get_NewsNum(1), 0);
        }
        messages.clear();
    }
}

} // namespace
