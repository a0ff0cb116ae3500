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

TEST(CUrl, AbsoluteUrls)
{
    struct Case {
        const char *child, *parent, *expected;
    } cases[] = {
        {"http://other/x", "http://host/a/b.html", "http://other/x"},
        {"//cdn.example/x.js", "https://host/a/b.html", "https://cdn.example/x.js"},
        {"/top.html", "http://host:81/a/b.html?q=1", "http://host:81/top.html"},
        {"#two", "http://host/a/b.html#one", "http://host/a/b.html#two"},
        {"#two", "http://host/a/b.html", "http://host/a/b.html#two"},
        {"../c.html", "http://host/a/b/", "http://host/a/b/../c.html"},
        {"c.html", "http://host/a/b.html", "http://host/a/c.html"},
        // The parent's query is not removed before its last "/" is looked for.
        {"c.html", "http://host/p.cgi?u=x/y", "http://host/p.cgi?u=x/c.html"},
        // A scheme without "//" is not absolute: it is joined to the page's folder.
        {"mailto:a@b.jp", "http://host/a/b.html", "http://host/a/mailto:a@b.jp"},
        {"javascript:void(0)", "http://host/", "http://host/javascript:void(0)"},
        // A parent that is not absolute comes back unchanged from the replacement.
        {"/x", "relative/page", "relative/page/x"},
        {"c.html", "nofolder", "c.html"},
        {"", "http://host/a/b.html", "http://host/a/"},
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

// The scheme and the absolute form are scanned by hand; they must answer as the patterns they stand
// for, whatever the letters, slashes and line breaks.
TEST(CUrl, HandScansAnswerAsThePatterns)
{
    const auto byPattern = [](const QString &child, const QString &parent) {
        RegExp re;
        re.IgnoreCase = true;
        const QString absolute = QStringLiteral("^(([a-z]+:)///?[^/]+).*");
        re.Pattern = absolute;
        if (re.Test(child))
            return child;
        if (child.startsWith(QLatin1String("//")))
            return re.Replace(parent, QStringLiteral("$2")) + child;
        if (child.startsWith(QLatin1Char('/')))
            return re.Replace(parent, QStringLiteral("$1")) + child;
        const qsizetype hash = parent.lastIndexOf(QLatin1Char('#'));
        if (child.startsWith(QLatin1Char('#')))
            return (hash < 0 ? parent : parent.left(hash)) + child;
        return parent.left(parent.lastIndexOf(QLatin1Char('/')) + 1) + child;
    };
    const auto protocolByPattern = [](const QString &url) {
        RegExp re;
        re.IgnoreCase = true;
        re.Pattern = QStringLiteral("^([a-z]+):");
        const QList<RegExpMatch> found = re.Execute(url);
        return found.isEmpty() ? QString() : found.first().SubMatches.value(0);
    };
    const auto q = [](const char16_t *s) { return QString::fromUtf16(s); };
    const QString urls[] = {
        q(u"http://h/a"), q(u"HTTP://H"), q(u"http:///h/a"), q(u"http:////h"), q(u"http://"), q(u"http:///"),
        q(u"http:/h"), q(u"http:h"), q(u"://h/a"), q(u"1http://h"), q(u"ht-tp://h"), q(u"\u212Aa://h/x"),
        q(u"\u017Fx:"), q(u"\u00E9t\u00E9://h/"), q(u"h\xD800p://x/y"), q(u"http://\xDC00/y"),
        q(u"http://h\r\n/x"), q(u"http://h/x\r\ny/z"), q(u"http://h/x\ny"), q(u"http://h\u2028x/y"),
        q(u"file:///C:/a.html"), q(u"file:///"), q(u"a:"), q(u":"), q(u""), q(u"mailto:a@b"),
        q(u" http://h/"), q(u"http://h:8?q=/x#f"), q(u"x://\U0001F600/y"),
    };
    CUrl url;
    for (const QString &a : urls) {
        EXPECT_EQ(url.Get_Protocol(a), protocolByPattern(a)) << a.toStdString();
        for (const QString &b : urls)
            for (const QString &child : {a, "/" + a, "//" + a})
                EXPECT_EQ(url.Get_AbsoluteURL(child, b), byPattern(child, b))
                    << child.toStdString() << " on " << b.toStdString();
    }
}

} // namespace
