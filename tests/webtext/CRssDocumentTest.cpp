#include "FeedFixture.h"

#include "platform/DownloadCancel.h"

#include <QFile>
#include <QTimer>

namespace {

using FeedReader = FeedTest;

QString expectedOf(const QString &name)
{
    QFile file(QStringLiteral(TOLVANE_FIXTURES "/feeds/") + name + QStringLiteral(".expected"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("missing");
}

TEST_F(FeedReader, ReadsEachFixtureAsItsExpectedFileSays)
{
    const char *const names[] = {"rss091", "rss10", "rss20",      "atom03",          "atom10",        "sjis",
                                 "eucjp",  "cdata", "broken_cut", "broken_unclosed", "broken_nesting"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QString url = fileUrl(QStringLiteral(TOLVANE_FIXTURES "/feeds/%1.xml").arg(QLatin1String(name)));
        const bool read = doc.Initialize(url);
        EXPECT_EQ(read ? dump() : QStringLiteral("not read\n"), expectedOf(QLatin1String(name)));
    }
}

TEST_F(FeedReader, HandsOnNoControlCharacters)
{
    // C0 and C1 controls and the bidirectional ones, raw and as references, go; in one-line texts a
    // line end or a tab becomes a space.
    const QByteArray feed = "<rss version=\"2.0\"><channel><title>Ch&#0;an\xE2\x80\xAE"
                            "nel\r\nName</title><link>http://a/\x01x</link>"
                            "<item><title>Head\x01line&#x85;\r\nsecond\tpart&#x2066;!</title>"
                            "<link>http://a/&#x7f;1</link>"
                            "<description>Desc&#0;ri\xC2\x9Bp\xE2\x81\xA9tion\r\nnext line</description>"
                            "<author>Ta&#27;ro</author></item>"
                            "<item><title>Two\xE2\x80\xAA\xE2\x80\xA8"
                            "3</title><link>http://a/2</link><description>d</description></item>"
                            "</channel></rss>";
    ASSERT_TRUE(readLocal(feed));
    EXPECT_EQ(doc.Get_ChannelTitle(), QStringLiteral("Channel Name(RSS2.0)"));
    EXPECT_EQ(doc.Get_ChannelLink(), QStringLiteral("http://a/x"));
    EXPECT_EQ(doc.Get_Headlines(), (QStringList{"Headline second part!■名前:Taro", "Two 3"}));
    EXPECT_EQ(doc.Get_URL(1), QStringLiteral("http://a/1"));
    EXPECT_EQ(doc.Get_Contents(1),
              QStringLiteral("Description\r\nnext line\r\n\r\n<a href=\"http://a/1\">全文はこちら</a>"));

    // A linked page is handed on without them too, its line ends kept.
    server.on("/page.html", HttpScript().body("<p>A\x01" "B\xE2\x80\xAE" "C&#0;</p>\r\n<p>D</p>"));
    ASSERT_TRUE(readLocal("<rss version=\"2.0\"><channel><title>T</title><item><title>P</title><link>" +
                          server.url(QStringLiteral("/page.html")).toUtf8() + "</link></item></channel></rss>"));
    EXPECT_EQ(doc.Get_Contents(1), QStringLiteral("<p>ABC&#0;</p>\r\n<p>D</p>"));
}

TEST_F(FeedReader, ReadsTheCompleteItemsOfAFeedCutOff)
{
    const QByteArray rss = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Cut</title>"
                           "<item><title>One</title><link>http://a/1</link><description>d1</description></item>\n"
                           "<item><title>Two</title><link>http://a/2</link><description>d2</description></item>\n"
                           "<item><title>Three</title><link>http://a/3</link><description>d3</description></item>"
                           "</channel></rss>";
    const QByteArray atom = "<feed version=\"0.3\"><title>Cut</title>"
                            "<entry><title>One</title><summary>s1</summary></entry>"
                            "<entry><title>Two</title><summary>s2</summary></entry>"
                            "<entry><title>Three</title><summary>s3</summary></entry></feed>";
    struct Case {
        const char *what;
        QByteArray feed;
        QStringList headlines;
    } cases[] = {
        {"inside the third item's link", rss.left(rss.indexOf("http://a/3") + 4), {"One", "Two"}},
        {"right after the second item", rss.left(rss.indexOf("<item><title>Three")), {"One", "Two"}},
        {"inside the third item's end tag", rss.left(rss.lastIndexOf("</item>") + 3), {"One", "Two"}},
        {"before the channel's end tag", rss.left(rss.indexOf("</channel>")), {"One", "Two", "Three"}},
        {"inside an entry's summary", atom.left(atom.indexOf("s2") + 1), {"One"}},
        {"before the feed's end tag", atom.left(atom.indexOf("</feed>")), {"One", "Two", "Three"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(readLocal(c.feed));
        EXPECT_EQ(doc.Get_ChannelTitle().left(3), QStringLiteral("Cut"));
        EXPECT_EQ(doc.Get_Headlines(), c.headlines);
    }
}

// Esc while a feed is read is a stopped download: the articles of the last reading stay.
TEST_F(FeedReader, AReadingStoppedHalfWayKeepsTheLastOne)
{
    ASSERT_TRUE(readLocal("<rss version=\"2.0\"><channel><title>Old</title><item><title>Kept</title>"
                          "<link>http://a/1</link></item></channel></rss>"));
    const QString title = doc.Get_ChannelTitle();
    QByteArray big = "<rss version=\"2.0\"><channel><title>New</title>";
    for (int i = 0; i < 200000; ++i)
        big += "<item><title>N" + QByteArray::number(i) + "</title><link>http://a/n</link></item>";
    big += "</channel></rss>";
    QTimer::singleShot(0, [] { DownloadCancel::request(); });
    EXPECT_FALSE(readLocal(big, QStringLiteral("big.xml")));
    EXPECT_EQ(doc.Get_Headlines(), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(doc.Get_ChannelTitle(), title);
}

TEST_F(FeedReader, TellsTheKindOfFeedAndWhetherArticlesCarryContent)
{
    ASSERT_TRUE(doc.Initialize(fileUrl(QStringLiteral(TOLVANE_FIXTURES "/feeds/atom03.xml"))));
    EXPECT_TRUE(doc.IsAtom());
    EXPECT_TRUE(doc.Has_Content(1));
    EXPECT_FALSE(doc.Has_Content(2));
    EXPECT_EQ(doc.Get_Headlines(), (QStringList{doc.Get_Headline(1), doc.Get_Headline(2)}));

    // A new reading replaces everything, and out-of-range numbers answer the empty value.
    ASSERT_TRUE(doc.Initialize(fileUrl(QStringLiteral(TOLVANE_FIXTURES "/feeds/rss091.xml"))));
    EXPECT_FALSE(doc.IsAtom());
    EXPECT_EQ(doc.Get_ArticleNum(), 2);
    for (qint32 idx : {0, 3, -1}) {
        EXPECT_TRUE(doc.Get_Headline(idx).isEmpty());
        EXPECT_TRUE(doc.Get_URL(idx).isEmpty());
        EXPECT_TRUE(doc.Get_Contents(idx).isEmpty());
        EXPECT_FALSE(doc.Has_Content(idx));
    }

    // A feed that could not be had leaves the last reading as it was; one that came and is no feed
    // leaves nothing.
    const QStringList headlines = doc.Get_Headlines();
    EXPECT_FALSE(doc.Initialize(server.url(QStringLiteral("/missing.xml"))));
    EXPECT_EQ(doc.Get_Headlines(), headlines);
    EXPECT_FALSE(doc.Get_ChannelTitle().isEmpty());
    server.on("/page.html", HttpScript().body("<html><body><p>No feed here.</p></body></html>"));
    EXPECT_FALSE(doc.Initialize(server.url(QStringLiteral("/page.html"))));
    EXPECT_EQ(doc.Get_ArticleNum(), 0);
    EXPECT_TRUE(doc.Get_Headlines().isEmpty());
    EXPECT_TRUE(doc.Get_ChannelTitle().isEmpty());
    EXPECT_TRUE(doc.Get_ChannelLink().isEmpty());
}

TEST_F(FeedReader, RecognisesVersionsAndRefusesDocumentsWithoutChannelOrTitle)
{
    struct Case {
        const char *what;
        QByteArray feed;
        const char *title; // nullptr: not read
    } cases[] = {
        {"rdf without the RSS 1.0 namespace",
         "<rdf:RDF xmlns=\"http://example/other\"><channel><title>T</title></channel></rdf:RDF>", "T(RSS)"},
        {"rss without a version", "<rss><channel><title>T</title></channel></rss>", "T(RSS)"},
        {"rss with a word for a version", "<rss version=\"beta\"><channel><title>T</title></channel></rss>", "T(RSS)"},
        {"Atom 1.0 beside an RSS channel",
         "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>A</title></feed><rss version=\"2.0\"><channel>"
         "<title>R</title></channel></rss>",
         "R(RSS2.0)"},
        {"no channel", "<rss version=\"2.0\"><title>T</title></rss>", nullptr},
        {"channel without title", "<rss version=\"2.0\"><channel><link>http://a/</link></channel></rss>", nullptr},
        {"Atom without title", "<feed version=\"0.3\"><entry><summary>E</summary></entry></feed>", nullptr},
        {"Atom whose only title is an entry's", "<feed version=\"0.3\"><entry><title>E</title></entry></feed>",
         "E(Atom0.3)"},
        {"plain HTML", "<html><head><title>Page</title></head><body>x</body></html>", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readLocal(c.feed), c.title != nullptr);
        EXPECT_EQ(doc.Get_ChannelTitle(), c.title ? QString::fromUtf8(c.title) : QString());
    }
}

QByteArray rss2WithDate(const QByteArray &date)
{
    return "<rss version=\"2.0\"><channel><title>D</title><item><title>T</title><description>d</description>"
           "<pubDate>" +
           date + "</pubDate></item></channel></rss>";
}

QByteArray rss1WithDate(const QByteArray &date)
{
    return "<rdf:RDF xmlns=\"http://purl.org/rss/1.0/\"><channel><title>D</title></channel><item><title>T</title>"
           "<description>d</description><dc:date>" +
           date + "</dc:date></item></rdf:RDF>";
}

QByteArray atomWithDate(const QByteArray &date)
{
    return "<feed version=\"0.3\"><title>D</title><entry><title>T</title><summary>d</summary><modified>" + date +
           "</modified></entry></feed>";
}

TEST_F(FeedReader, SpeaksDatesInJapanTime)
{
    struct Case {
        QByteArray (*feed)(const QByteArray &);
        QByteArray date;
        const char *shown;
    } cases[] = {
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 GMT", "10月15日16時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 +0900", "10月15日7時52分"},
        {rss2WithDate, "sat,15 oct 2005 07:52 est", "10月15日21時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 UT", "10月15日16時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 ut", "10月15日16時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 XYZ", "10月15日7時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 +0545", "10月15日7時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 07:52:51 IST", "10月15日14時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005", "2005/10/15"},
        {rss2WithDate, "Sat, 31 Dec 05 20:00:00 GMT", "1月1日5時0分"},
        {rss2WithDate, "Mon, 28 Feb 00 20:00:00 GMT", "2月29日5時0分"},
        {rss2WithDate, "Sun, 28 Feb 99 20:00:00 +0000", "3月1日5時0分"},
        {rss2WithDate, "Sat, 15 Foo 2005 07:52:51 GMT", "13月15日7時52分"},
        {rss2WithDate, "Sat, 15 Oct 2005 25:52:51 GMT", "10月15日25時52分"},
        // Without the weekday, without the time, in the basic form: as the others.
        {rss2WithDate, "15 Oct 2005 07:52:51 GMT", "10月15日16時52分"},
        {rss2WithDate, "5 Oct 2005 07:52 +0100", "10月5日15時52分"},
        {rss2WithDate, "15 Oct 2005", "2005/10/15"},
        {rss2WithDate, "15 Oct 2005 UT", "10月15日9時0分"},
        {rss1WithDate, "20240612T010000Z", "6月12日10時0分"},
        {rss1WithDate, "20240612T0100+0900", "6月12日1時0分"},
        {rss1WithDate, "20240612T010000.5-0300", "6月12日13時0分"},
        {rss1WithDate, "20240612", "2024/06/12"},
        {rss1WithDate, "20240612Z", "6月12日9時0分"},
        {rss1WithDate, "1718154000", "1718154000"},
        {rss1WithDate, "2005-10-15T07:52:51+09:00", "10月15日7時52分"},
        {rss1WithDate, "2005-10-15T07:52:51Z", "10月15日16時52分"},
        {rss1WithDate, "2005-10-15T23:30:00-03:30", "10月16日12時0分"},
        {rss1WithDate, "2005-10-15T07:52:51.25Z", "10月15日16時52分"},
        {rss1WithDate, "2005-10-15", "2005/10/15"},
        {rss1WithDate, "2005-10-15Z", "10月15日9時0分"},
        {rss1WithDate, "2005/02/30 10:00 JST", "2月30日10時0分"},
        {atomWithDate, "2005-10-15T15:00:00Z", "10月16日0時0分"},
        {atomWithDate, "2005-10-15T07:52", "10月15日7時52分"},
        {atomWithDate, "2005-10-15T07:52:51+9:30", "10月15日7時22分"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.constData());
        ASSERT_TRUE(readLocal(c.feed(c.date)));
        ASSERT_EQ(doc.Get_ArticleNum(), 1);
        EXPECT_EQ(doc.Get_Headline(1), QStringLiteral("T■") + QString::fromUtf8(c.shown));
    }
}

TEST_F(FeedReader, TakesDatesAndAuthorsOnlyWhereTheVersionHasThem)
{
    ASSERT_TRUE(
        readLocal("<rss version=\"0.92\"><channel><title>T</title><item><title>A</title><link>http://a/</link>"
                  "<pubDate>Sat, 15 Oct 2005 07:52:51 GMT</pubDate><author>Taro</author></item></channel></rss>"));
    EXPECT_EQ(doc.Get_Headline(1), QStringLiteral("A"));

    ASSERT_TRUE(readLocal("<feed version=\"0.3\"><title>T</title>"
                          "<entry><title>One</title><summary>s</summary><author><name>Taro</name></author>"
                          "<modified>2005-10-15T07:52:51Z</modified></entry>"
                          "<entry><title>Two</title><summary>s</summary></entry></feed>"));
    EXPECT_EQ(doc.Get_Headlines(),
              (QStringList{QStringLiteral("One■名前:Taro■10月15日16時52分"), QStringLiteral("Two")}));
}

} // namespace

namespace {

using BadFeed = FeedTest;

// Bad input ends in fewer articles or none, never in a crash or a hang (the suite's time-out).
TEST_F(BadFeed, GivesFewerArticlesOrNone)
{
    QByteArray binary(1 << 20, '\0');
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + (i >> 5) * 31) & 0xFF);

    const QByteArray item = "<item><title>Item</title><link>http://a/</link><description>d &amp; &#38;</description>"
                            "<pubDate>Sat, 15 Oct 2005 07:52:51 GMT</pubDate></item>\n";
    QByteArray enormous = "<rss version=\"2.0\"><channel><title>Big</title>";
    while (enormous.size() < 10 * 1024 * 1024)
        enormous += item;
    enormous += "</channel></rss>";

    QByteArray nested = "<rss version=\"2.0\"><channel><title>Deep</title>";
    for (int i = 0; i < 50000; ++i)
        nested += "<item><title>T</title><description>";
    nested += "<![CDATA[";

    const QByteArray whole = "<rss version=\"2.0\"><channel><title>W</title>" + item + item + "</channel></rss>";

    struct Case {
        const char *what;
        QByteArray feed;
        qint32 atMost;
    } cases[] = {
        {"binary", binary, 0},
        {"cut inside an item", whole.left(whole.size() - 60), 2},
        {"cut inside the channel title", whole.left(40), 0},
        {"ten megabytes", enormous, qint32(enormous.size() / item.size())},
        {"deeply nested", nested, 50000},
        {"only an unclosed CDATA section", "<rss version=\"2.0\"><channel><title><![CDATA[x", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        readLocal(c.feed);
        EXPECT_LE(doc.Get_ArticleNum(), c.atMost);
        for (qint32 i = 1; i <= qMin(doc.Get_ArticleNum(), 3); ++i)
            EXPECT_FALSE(doc.Get_Headline(i).isEmpty());
    }
}

} // namespace
