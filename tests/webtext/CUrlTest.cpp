#include "platform/RegExp.h"
#include "webtext/CUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(CUrl, SplitsIntoParts)
{
    struct Case {
        const char *url, *protocol, *host, *object, *anchor;
    } cases[] = {
        {"http://example.com:8080/x/y.html#sec", "http", "example.com:8080", "/x/y.html", "#sec"},
        {"https://example.com", "https", "example.com", "", ""},
        {"HTTP://Example.com/a?q=1#", "HTTP", "Example.com", "/a?q=1", "#"},
        {"file:///C:/news/a.html", "file", "C:", "/news/a.html", ""},
        // Text before the URL stays in front of every part.
        {"see http://h/p", "see http", "see h", "see /p", "see "},
        {"no url here", "no url here", "no url here", "no url here", "no url here"},
        {"mailto:a@b", "mailto:a@b", "mailto:a@b", "mailto:a@b", "mailto:a@b"},
    };
    CUrl url;
    for (const Case &c : cases) {
        QString protocol, host, object, anchor;
        url.Get_Parts(QString::fromUtf8(c.url), protocol, host, object, anchor);
        EXPECT_EQ(protocol, QString::fromUtf8(c.protocol)) << c.url;
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(object, QString::fromUtf8(c.object)) << c.url;
        EXPECT_EQ(anchor, QString::fromUtf8(c.anchor)) << c.url;
    }
}

// Links are joined as RFC 3986 joins them, as browsers do (its own examples first), by libcurl's URL
// parser; a page never makes an address carry a user name or password.
TEST(CUrl, AbsoluteUrlsAsBrowsersJoinThem)
{
    struct Case {
        const char *child, *parent, *expected;
    } cases[] = {
        // RFC 3986, 5.4.1 and 5.4.2, on its base; "//g" gains the root path browsers give it.
        {"g", "http://a/b/c/d;p?q", "http://a/b/c/g"},
        {"./g", "http://a/b/c/d;p?q", "http://a/b/c/g"},
        {"g/", "http://a/b/c/d;p?q", "http://a/b/c/g/"},
        {"/g", "http://a/b/c/d;p?q", "http://a/g"},
        {"//g", "http://a/b/c/d;p?q", "http://g/"},
        {"?y", "http://a/b/c/d;p?q", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/d;p?q", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/d;p?q", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/d;p?q", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/d;p?q", "http://a/b/c/;x"},
        {"g;x?y#s", "http://a/b/c/d;p?q", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/d;p?q", "http://a/b/c/"},
        {"..", "http://a/b/c/d;p?q", "http://a/b/"},
        {"../g", "http://a/b/c/d;p?q", "http://a/b/g"},
        {"../../g", "http://a/b/c/d;p?q", "http://a/g"},
        {"../../../g", "http://a/b/c/d;p?q", "http://a/g"},
        {"/./g", "http://a/b/c/d;p?q", "http://a/g"},
        {"/../g", "http://a/b/c/d;p?q", "http://a/g"},
        {"g.", "http://a/b/c/d;p?q", "http://a/b/c/g."},
        {"..g", "http://a/b/c/d;p?q", "http://a/b/c/..g"},
        {"./../g", "http://a/b/c/d;p?q", "http://a/b/g"},
        {"g/./h", "http://a/b/c/d;p?q", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/d;p?q", "http://a/b/c/h"},
        {"g?y/./x", "http://a/b/c/d;p?q", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/d;p?q", "http://a/b/c/g#s/../x"},
        // An article's page and its second page.
        {"../../x/y.html", "http://h/d1/page.html?page=1", "http://h/x/y.html"},
        {"./z/../w.html", "http://h/d1/page.html?page=1", "http://h/d1/w.html"},
        {"?page=2", "http://h/d1/page.html?page=1", "http://h/d1/page.html?page=2"},
        {"#two", "http://host/a/b.html#one", "http://host/a/b.html#two"},
        {"//cdn.example/x.js", "https://host/a/b.html", "https://cdn.example/x.js"},
        {"/top.html", "http://host:81/a/b.html?q=1", "http://host:81/top.html"},
        // The query is no folder.
        {"c.html", "http://host/p.cgi?u=x/y", "http://host/c.html"},
        // An absolute address is read the same way; a user name and password it names are dropped.
        {"http://other/x/./y/../z", "http://host/a/b.html", "http://other/x/z"},
        {"http://admin:admin@router.example/reboot.cgi", "http://host/", "http://router.example/reboot.cgi"},
        {"//admin@router.example/", "http://host/", "http://router.example/"},
        // Escaped as a request sends it; the fragment stays as written, as the page's anchors are named.
        {"記事 1.html#見出し", "http://host/a/b.html", "http://host/a/%E8%A8%98%E4%BA%8B%201.html#見出し"},
        {"  \t/x\r\n.html  ", "http://host/a/b.html", "http://host/x.html"},
        // A page read from this computer leads to its neighbours.
        {"../c.html", "file:///home/user/news/a.html", "file:///home/user/c.html"},
        // Another scheme, and what is no address, stay as written.
        {"mailto:a@b.jp", "http://host/a/b.html", "mailto:a@b.jp"},
        {"javascript:void(0)", "http://host/", "javascript:void(0)"},
        {"/x", "relative/page", "/x"},
        {"c.html", "", "c.html"},
    };
    CUrl url;
    for (const Case &c : cases)
        EXPECT_EQ(url.Get_AbsoluteURL(QString::fromUtf8(c.child), QString::fromUtf8(c.parent)),
                  QString::fromUtf8(c.expected))
            << c.child << " on " << c.parent;
}

TEST(CUrl, SmallQuestions)
{
    CUrl &url = CUrl::global();
    url.InitInstance();
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("JavaScript:go()")), QStringLiteral("JavaScript"));
    EXPECT_EQ(url.Get_Protocol(QStringLiteral("/a:b")), QString());
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a?b=1?c=2")), QStringLiteral("http://h/a?b=1"));
    EXPECT_EQ(url.Get_RefererURL(QStringLiteral("http://h/a")), QStringLiteral("http://h/a"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("https://h:8/a/b")), QStringLiteral("https://h:8/"));
    EXPECT_EQ(url.Get_HomeURL(QStringLiteral("h/a/b")), QString());
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("http://h/a/b?x")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(url.Get_BaseURL(QStringLiteral("none")), QString());
}

// The scheme is scanned by hand; it must answer as the pattern it stands for, whatever the letters.
TEST(CUrl, TheSchemeScanAnswersAsThePattern)
{
    const auto protocolByPattern = [](const QString &url) {
        RegExp re;
        re.IgnoreCase = true;
        re.Pattern = QStringLiteral("^([a-z]+):");
        const QList<RegExpMatch> found = re.Execute(url);
        return found.isEmpty() ? QString() : found.first().SubMatches.value(0);
    };
    const auto q = [](const char16_t *s) { return QString::fromUtf16(s); };
    const QString urls[] = {
        q(u"http://h/a"),
        q(u"HTTP://H"),
        q(u"http:///h/a"),
        q(u"://h/a"),
        q(u"1http://h"),
        q(u"ht-tp://h"),
        q(u"\u212Aa://h/x"),
        q(u"\u017Fx:"),
        q(u"\u00E9t\u00E9://h/"),
        q(u"h\xD800p://x/y"),
        q(u"a:"),
        q(u":"),
        q(u""),
        q(u"mailto:a@b"),
        q(u" http://h/"),
        q(u"x://\U0001F600/y"),
    };
    CUrl url;
    for (const QString &a : urls)
        EXPECT_EQ(url.Get_Protocol(a), protocolByPattern(a)) << a.toStdString();
}

} // namespace
