#include "FeedFixture.h"

namespace {

using FeedArticles = FeedTest;

QByteArray feedWithItems(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Web</title><link>http://web.example/</link>" +
           items + "</channel></rss>";
}

TEST_F(FeedArticles, TakesTheTextFromTheFeedOrFromTheLinkedPage)
{
    const QString page = server.url(QStringLiteral("/page.html"));
    server.on("/page.html", HttpScript().body("<html><body><p>The whole article</p></body></html>"));
    server.on("/feed.xml",
              HttpScript().body(feedWithItems(
                  "<item><title>Described</title><link>" + page.toUtf8() +
                  "</link><description>Short</description></item>"
                  "<item><title>Link only</title><link>" +
                  page.toUtf8() +
                  "</link></item>"
                  "<item><title>Content</title><link>" +
                  page.toUtf8() + "</link><content:encoded>&lt;p&gt;Full&lt;/p&gt;</content:encoded></item>")));
    ASSERT_TRUE(doc.Initialize(server.url(QStringLiteral("/feed.xml"))));
    ASSERT_EQ(doc.Get_ArticleNum(), 3);
    // The feed's own address is the referring page.
    EXPECT_EQ(server.requests().first().header("Referer"), server.url(QStringLiteral("/feed.xml")).toUtf8());

    EXPECT_EQ(doc.Get_Contents(1), QStringLiteral("Short\r\n\r\n<a href=\"%1\">全文はこちら</a>").arg(page));
    EXPECT_EQ(doc.Get_Contents(2), QStringLiteral("<html><body><p>The whole article</p></body></html>"));
    EXPECT_EQ(doc.Get_Contents(3), QStringLiteral("<p>Full</p>"));
    EXPECT_EQ(server.requests().size(), 2);

    doc.Set_WebPage();
    for (qint32 i = 1; i <= 3; ++i)
        EXPECT_EQ(doc.Get_Contents(i), QStringLiteral("<html><body><p>The whole article</p></body></html>"));
    // The web-page choice outlives a new reading.
    ASSERT_TRUE(doc.Initialize(server.url(QStringLiteral("/feed.xml"))));
    EXPECT_EQ(doc.Get_Contents(1), QStringLiteral("<html><body><p>The whole article</p></body></html>"));
}

// A feed's links are joined to where the feed was read from, as browsers join them, and carry no
// user name or password of the feed's.
TEST_F(FeedArticles, LinksAreJoinedToTheFeedsAddress)
{
    server.on("/news/feed.xml",
              HttpScript().body("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Web</title>"
                                "<link>./</link><item><title>One</title><link>../a/./1.html?p=1</link></item>"
                                "<item><title>Two</title><link>http://admin:admin@other.example/2</link></item>"
                                "<item><title>Three</title><link>/top/3.html</link></item>"
                                "<item><title>Four</title><link>//other.example/4</link></item>"
                                "</channel></rss>"));
    ASSERT_TRUE(doc.Initialize(server.url(QStringLiteral("/news/feed.xml"))));
    EXPECT_EQ(doc.Get_ChannelLink(), server.url(QStringLiteral("/news/")));
    EXPECT_EQ(doc.Get_URL(1), server.url(QStringLiteral("/a/1.html?p=1")));
    EXPECT_EQ(doc.Get_URL(2), QStringLiteral("http://other.example/2"));
    EXPECT_EQ(doc.Get_URL(3), server.url(QStringLiteral("/top/3.html")));
    EXPECT_EQ(doc.Get_URL(4), QStringLiteral("http://other.example/4"));
}

TEST_F(FeedArticles, AFeedAddressMayNameTheFeedScheme)
{
    // Stored feed files may name a feed as feed://host/path or feed:http://host/path: it is on the web.
    server.on("/feed.xml",
              HttpScript().body(feedWithItems("<item><title>T</title><description>d</description></item>")));
    const QString web = server.url(QStringLiteral("/feed.xml"));
    for (const QString &url : {QStringLiteral("feed:") + web.mid(5), QStringLiteral("FEED:") + web}) {
        SCOPED_TRACE(url.toStdString());
        ASSERT_TRUE(doc.Initialize(url));
        EXPECT_EQ(doc.Get_Headlines(), QStringList{"T"});
        EXPECT_EQ(server.requests().last().header("Referer"), web.toUtf8());
    }
}

TEST_F(FeedArticles, AFeedFromTheWebCannotPointAtLocalFiles)
{
    folder.writeFile(QStringLiteral("secret.txt"), "local secret");
    const QByteArray local = fileUrl(folder.filePath(QStringLiteral("secret.txt"))).toUtf8();
    const QByteArray items = "<item><title>Described</title><link>" + local +
                             "</link><description>Short</description></item>"
                             "<item><title>Upper case</title><link> FILE:" +
                             local.mid(5) +
                             "</link></item>"
                             "<item><title>Entity</title><link>&#102;ile:" +
                             local.mid(5) + "</link><description>d</description></item>";
    server.on("/feed.xml", HttpScript().body(feedWithItems(items)));
    server.on("/atom.xml", HttpScript().body("<feed version=\"0.3\"><title>A</title><entry><title>E</title>"
                                             "<link rel=\"alternate\" href=\"" +
                                             local + "\"/></entry></feed>"));

    // The items stay, with their titles and descriptions and without the links.
    ASSERT_TRUE(doc.Initialize(server.url(QStringLiteral("/feed.xml"))));
    ASSERT_EQ(doc.Get_ArticleNum(), 3);
    EXPECT_EQ(doc.Get_Headlines(), (QStringList{"Described", "Upper case", "Entity"}));
    for (qint32 i = 1; i <= 3; ++i)
        EXPECT_TRUE(doc.Get_URL(i).isEmpty()) << i;
    EXPECT_EQ(doc.Get_Contents(1), QStringLiteral("Short"));
    EXPECT_EQ(doc.Get_Contents(2), QString());
    EXPECT_EQ(doc.Get_Contents(3), QStringLiteral("d"));
    doc.Set_WebPage();
    EXPECT_EQ(doc.Get_Contents(1), QStringLiteral("Short"));
    ASSERT_TRUE(doc.Initialize(server.url(QStringLiteral("/atom.xml"))));
    ASSERT_EQ(doc.Get_ArticleNum(), 1);
    EXPECT_EQ(doc.Get_Headline(1), QStringLiteral("E"));
    EXPECT_TRUE(doc.Get_URL(1).isEmpty());

    // A feed that is itself a local file may link to local pages.
    folder.writeFile(QStringLiteral("feed.xml"), feedWithItems(items));
    ASSERT_TRUE(doc.Initialize(fileUrl(folder.filePath(QStringLiteral("feed.xml")))));
    ASSERT_EQ(doc.Get_ArticleNum(), 3);
    EXPECT_EQ(doc.Get_Contents(2), QStringLiteral("local secret"));
}

TEST_F(FeedArticles, AFeedFromTheWebKeepsNoLocalChannelLink)
{
    const QByteArray rss = "<rss version=\"2.0\"><channel><title>C</title><link> File:///etc/passwd</link>"
                           "<item><title>T</title><description>d</description></item></channel></rss>";
    const QByteArray atom = "<feed version=\"0.3\"><title>C</title><link rel=\"alternate\" href=\"file:///etc/passwd\"/>"
                            "<entry><title>T</title><summary>d</summary></entry></feed>";
    server.on("/rss.xml", HttpScript().body(rss));
    server.on("/atom.xml", HttpScript().body(atom));
    for (const char *target : {"/rss.xml", "/atom.xml"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(doc.Initialize(server.url(QString::fromLatin1(target))));
        EXPECT_EQ(doc.Get_ChannelLink(), QString());
        EXPECT_EQ(doc.Get_ArticleNum(), 1);
    }
    // A local feed keeps it, read as a browser reads an address.
    ASSERT_TRUE(readLocal(rss));
    EXPECT_EQ(doc.Get_ChannelLink(), QStringLiteral("file:///etc/passwd"));
    ASSERT_TRUE(readLocal(atom));
    EXPECT_EQ(doc.Get_ChannelLink(), QStringLiteral("file:///etc/passwd"));
}

} // namespace
