#include "SiteSourceFixture.h"

#include <QUrl>

namespace {

using SiteContents = SiteSourceTest;

const QString kFallback = QStringLiteral(
    "\r\n記事本文のデータが取得できませんでした。サイトのページ構成が変化したか、リンク先のデータが欠落している等の原因"
    "が"
    "考えられます。新聞社系ニュースの場合は新聞休刊日が原因である場合があります。\r\n\r\n記事本文のURLはこちらです：");

TEST_F(SiteContents, CutsTheBodyByItsKeyPairs)
{
    struct Case {
        const char *name;
        QString pairs;
        QString expected; // the fallback when empty
    };
    const Case cases[] = {
        {"no pair: the whole text alone", "", "head<b>one</b>mid<b>two</b>tail"},
        {"one pair", "Category1=<b>,</b>", "\r\none"},
        {"start missing: from the top", "Category1=[x],</b>", "\r\nhead<b>one"},
        {"end missing: to the end", "Category1=mid,[x]", "\r\n<b>two</b>tail"},
        {"empty start key", "Category1=,mid", "\r\nhead<b>one</b>"},
        {"letter case counts", "Category1=<B>,</B>", "\r\nhead<b>one</b>mid<b>two</b>tail"},
        {"start key at the very end", "Category1=tail,head", ""},
        {"two pairs", "Category1=<b>,</b>\r\nCategory1=<b>,</b>", "\r\none\r\ntwo"},
        {"first start missing: the second searched from the top", "Category1=[x],[y]\r\nCategory1=<b>,</b>", "\r\none"},
        {"second end missing", "Category1=<b>,</b>\r\nCategory1=<b>,[y]", "\r\none"},
        {"escapes in the keys", "Category1=\\r\\n,\\t", "\r\nline"},
    };
    listOf(link("story.html", "t"));
    const QString url = base() + QStringLiteral("story.html");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/story.html",
                  HttpScript().body(QByteArray(c.name).startsWith("escapes") ? "x\r\nline\tend"
                                                                             : "head<b>one</b>mid<b>two</b>tail"));
        Rules r;
        r.more = QStringLiteral("[NewsBodyStartEnd]\r\n") + c.pairs + QStringLiteral("\r\n");
        ASSERT_TRUE(init(r));
        ASSERT_TRUE(source.Make_NewsList(1, true));
        EXPECT_EQ(source.Get_Contents(1, 1), c.expected.isEmpty() ? kFallback + url : c.expected);
    }
}

TEST_F(SiteContents, ReadsTheSameBytesAgainInTheSystemCodePage)
{
    // UTF-8 "é" read as CP932 is the half-width "ﾃｩ" that the keys name. With two pairs, keys that
    // are not found cut nothing.
    server.on("/story.html", HttpScript().body("<p>\xC3\xA9</p>story<p>\xC3\xA9</p>"));
    Rules r;
    r.more = QStringLiteral("[NewsBodyStartEnd]\r\nCategory1=ﾃｩ</p>,<p>ﾃｩ\r\nCategory1=[none],[none]\r\n");
    listOf(link("story.html", "t"), r);
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nstory"));
    EXPECT_EQ(requestsFor("/story.html"), 1);
}

TEST_F(SiteContents, ReplaceRulesThenCharacterReferences)
{
    server.on("/ok.html", HttpScript().body("<div>Tom &amp; Jerry &lt;3 story of the day</div>"));
    server.on("/empty.html", HttpScript().body("nothing here<div>"));
    Rules r;
    r.more = QStringLiteral("[NewsBodyStartEnd]\r\nAllCategory=<div>,</div>\r\n[NewsBodyReplace]\r\n"
                            "Category1=/&amp;/and/\r\nCategory1=/(story) of/$1 from/\r\nCategory1=/(/x/\r\n"
                            "Category1=/記事本文のURL/元の記事/\r\n");
    listOf(link("ok.html", "ok") + link("empty.html", "empty"), r);
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nTom and Jerry <3 story from the day"));
    // The fallback goes through the rules too.
    const QString fallback = source.Get_Contents(1, 2);
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("\r\n記事本文のデータが取得できませんでした。")));
    EXPECT_TRUE(
        fallback.endsWith(QStringLiteral("\r\n\r\n元の記事はこちらです：") + base() + QStringLiteral("empty.html")));
}

TEST_F(SiteContents, RedirectsRefererAndAFailedDownload)
{
    server.on("/old/1", HttpScript::redirect(302, "/new/1"));
    server.on("/new/1", HttpScript().body("moved story"));
    const QString gone = QStringLiteral("http://127.0.0.1:%1/gone").arg(LoopbackHttpServer::unusedPort());
    serveList("/list.html?page=2&s=1", link("old/1", "moved") + link(gone.toUtf8(), "gone"));
    Rules r;
    r.pages = QStringList{QStringLiteral("list.html?page=2&s=1")};
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    ASSERT_EQ(source.Get_NewsNum(1), 2);

    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("moved story"));
    // The referer is the list page the item came from, up to its query.
    EXPECT_EQ(lastRequestFor("/old/1").header("Referer"), (base() + QStringLiteral("list.html")).toUtf8());
    EXPECT_EQ(source.Get_URL(1, 1), server.url(QStringLiteral("/new/1")));
    EXPECT_EQ(source.Get_Title(1, 1), QStringLiteral("moved"));
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("moved story"));
    EXPECT_EQ(requestsFor("/old/1"), 1);
    EXPECT_EQ(requestsFor("/new/1"), 2);

    // An article that cannot be downloaded is "", with no fallback, and keeps its URL.
    EXPECT_EQ(source.Get_Contents(1, 2), QString());
    EXPECT_EQ(source.Get_URL(1, 2), gone);
}

// Only the rule file's own addresses may name files of this computer: a link found on a page from
// the web is followed only to the web.
TEST_F(SiteContents, LinksFromAWebPageAreFollowedOnlyToTheWeb)
{
    data.writeFile(QStringLiteral("secret.txt"), "local secret");
    const QString secret = QUrl::fromLocalFile(data.filePath(QStringLiteral("secret.txt"))).toString();
    const QString folder = QUrl::fromLocalFile(data.path()).toString() + QLatin1Char('/');
    server.on("/story.html", HttpScript().body("web story"));
    const QByteArray links = link(secret.toUtf8(), "file") + link("FILE:///etc/hostname", "capital file") +
                             link("ftp://127.0.0.1/x", "ftp") + link("secret.txt", "relative") +
                             link(server.url(QStringLiteral("/story.html")).toUtf8(), "web");
    serveList("/list.html", links);
    Rules r;
    // A base URL that is a folder of this computer does not make a web page's links local.
    r.baseUrl = folder;
    r.pages = QStringList{server.url(QStringLiteral("/list.html"))};
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    ASSERT_EQ(source.Get_NewsNum(1), 5);
    for (qint32 i = 1; i <= 4; ++i) {
        SCOPED_TRACE(source.Get_Title(1, i).toStdString());
        const QString url = source.Get_URL(1, i);
        EXPECT_EQ(source.Get_Contents(1, i), kFallback + url);
        EXPECT_EQ(source.Get_URL(1, i), url);
    }
    EXPECT_EQ(source.Get_URL(1, 4), secret);
    EXPECT_EQ(source.Get_Contents(1, 5), QStringLiteral("web story"));

    // A list page that is itself a file of this computer may lead to its neighbours.
    data.writeFile(QStringLiteral("list.html"), links);
    r.pages = QStringList{QStringLiteral("list.html")};
    ASSERT_TRUE(init(r));
    ASSERT_TRUE(source.Make_NewsList(1));
    ASSERT_EQ(source.Get_NewsNum(1), 5);
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("local secret"));
    EXPECT_EQ(source.Get_Contents(1, 4), QStringLiteral("local secret"));
    EXPECT_EQ(source.Get_Contents(1, 5), QStringLiteral("web story"));
}

} // namespace
