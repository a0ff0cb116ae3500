/*
 * Tests how the category-list source cuts an article's text out of its page. It covers StartEnd
 * pairs from a [Body] section, a second reading of the same bytes in the system code page, and
 * Replace rules that run before character references are decoded. It also covers redirects, and
 * the fixed notice plus the article URL that is answered when nothing can be cut. Each case
 * rebuilds the source with categoryOf: one category holding one headline. It then asks
 * Get_Contents for that headline while the loopback server counts downloads.
 */
#include "CategoryListFixture.h"

#include "platform/TextFile.h"

#include <QTest>

namespace {

using CategoryListContents = CategoryListTest;

// The text Get_Contents answers when no pair cuts anything; the tests append the article's
// absolute URL to it, and a Replace rule may rewrite its words.
const QString kFallback = QStringLiteral(
    "\r\n記事本文のデータが取得できませんでした。サイトのページ構成が変化したか、リンク先のデータが欠落している等の原因"
    "が"
    "考えられます。新聞社系ニュースの場合は新聞休刊日が原因である場合があります。\r\n\r\n記事本文のURLはこちらです：");

TEST_F(CategoryListContents, CutsTheBodyByItsPairs)
{
    struct Case {
        const char *name;
        QString pairs;
        QString expected; // the fallback when empty
    };
    // Traced on the page "head<b>one</b>mid<b>two</b>tail": a pair cuts from after its start key
    // to before its end key, and each later pair searches on from where the last cut ended. So two
    // <b>,</b> pairs give "one" then "two", each cut led by CR LF.
    const Case cases[] = {
        {"no pair: CR LF and the whole page", "", "\r\nhead<b>one</b>mid<b>two</b>tail"},
        {"one pair", "StartEnd=<b>,</b>", "\r\none"},
        {"start missing: from the top", "StartEnd=[x],</b>", "\r\nhead<b>one"},
        {"end missing: to the end, last character included", "StartEnd=mid,[x]", "\r\n<b>two</b>tail"},
        {"letter case counts", "StartEnd=<B>,</B>", "\r\nhead<b>one</b>mid<b>two</b>tail"},
        {"nothing between the keys", "StartEnd=tail,head", ""},
        {"two pairs", "StartEnd=<b>,</b>\r\nStartEnd=<b>,</b>", "\r\none\r\ntwo"},
        {"second end missing: the first cut alone", "StartEnd=<b>,</b>\r\nStartEnd=<b>,[y]", "\r\none"},
        {"second start missing: the third searched from the first cut's end",
         "StartEnd=<b>,</b>\r\nStartEnd=[x],[y]\r\nStartEnd=<b>,</b>", "\r\none\r\ntwo"},
    };
    categoryOf(headline("story.html", "t"));
    const QString url = base() + QStringLiteral("top/story.html");
    server.on("/top/story.html", HttpScript().body("head<b>one</b>mid<b>two</b>tail"));
    // Each case re-inits the source with its own [Body] section, so the article is downloaded once
    // per case; the count after the loop therefore equals the number of cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rules r;
        r.more = QStringLiteral("[Body]\r\n") + c.pairs + QStringLiteral("\r\n");
        categoryOf(headline("story.html", "t"), r);
        // An empty expected value stands for the fallback followed by the article's absolute URL.
        EXPECT_EQ(source.Get_Contents(1, 1), c.expected.isEmpty() ? kFallback + url : c.expected);
    }
    // A second reading downloads nothing: one download per article.
    EXPECT_EQ(requestsFor("/top/story.html"), int(std::size(cases)));
}

TEST_F(CategoryListContents, ReadsTheSameBytesAgainInTheSystemCodePageThenFallsBack)
{
    // UTF-8 "é" read as CP932 is the half-width "ﾃｩ" that the keys name. With two pairs, keys that
    // are not found cut nothing.
    server.on("/top/story.html", HttpScript().body("<p>\xC3\xA9</p>story<p>\xC3\xA9</p>"));
    Rules r;
    r.more = QStringLiteral("[Body]\r\nStartEnd=ﾃｩ</p>,<p>ﾃｩ\r\nStartEnd=[x],[y]\r\n");
    categoryOf(headline("story.html", "t"), r);
    // The cut comes from the second reading, yet the server saw only one request: both readings
    // use the same downloaded bytes.
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nstory"));
    EXPECT_EQ(requestsFor("/top/story.html"), 1);

    // Neither reading cuts anything: the fallback with the stored URL, rewritten by the rules.
    r.more =
        QStringLiteral("[Body]\r\nStartEnd=[x],[y]\r\nStartEnd=[x],[y]\r\n[Replace]\r\n/記事本文のURL/元の記事/\r\n");
    // Both pairs name keys absent in either reading, so the fallback is built, and the Replace
    // rule reaches that fallback text too.
    categoryOf(headline("story.html", "t"), r);
    EXPECT_EQ(source.Get_Contents(1, 1),
              QString(kFallback).replace(QStringLiteral("記事本文のURL"), QStringLiteral("元の記事")) + base() +
                  QStringLiteral("top/story.html"));
    // Request counts add up over the whole test: the fresh init downloads the article again,
    // making two.
    EXPECT_EQ(requestsFor("/top/story.html"), 2);
}

TEST_F(CategoryListContents, ReplaceRulesSeeCharacterReferencesUndecoded)
{
    server.on("/top/story.html", HttpScript().body("<p>Tom &amp; Jerry &lt;3</p>"));
    Rules r;
    // The second rule writes a reference, which is then decoded like the page's own.
    r.more = QStringLiteral("[Body]\r\nStartEnd=<p>,</p>\r\n[Replace]\r\n/ &AMP; / and /\r\n/J(erry)/&#x4A;$1/\r\n");
    categoryOf(headline("story.html", "t"), r);
    // Traced: " &amp; " matches the rule's " &AMP; " despite letter case and becomes " and ";
    // "Jerry" becomes "&#x4A;erry"; then "&#x4A;" and "&lt;" decode to "J" and "<".
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nTom and Jerry <3"));
}

TEST_F(CategoryListContents, ARedirectedArticleAnswersItsFinalUrlAndARefererOfItsCategoryFolder)
{
    server.on("/top/story.html", HttpScript::redirect(302, "/articles/1.html"));
    server.on("/articles/1.html", HttpScript().body("<p>body</p>"));
    Rules r;
    r.more = QStringLiteral("[Body]\r\nStartEnd=<p>,</p>\r\n");
    categoryOf(headline("story.html", "t"), r);
    EXPECT_EQ(source.Get_Contents(1, 1), QStringLiteral("\r\nbody"));
    // The referer is the folder of the category page /top/c1.html, not the page itself.
    EXPECT_EQ(lastRequestFor("/top/story.html").header("Referer"), (base() + QStringLiteral("top/")).toUtf8());
    // Get_URL answers the URL the redirect landed on, not the headline's link as matched.
    EXPECT_EQ(source.Get_URL(1, 1), base() + QStringLiteral("articles/1.html"));
    // The page the host copies for the user.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return TextFile::read(data.filePath(QStringLiteral("html.txt"))).value_or(QString()).contains(u"<p>body</p>");
    }));
    // An article that gives no text answers "", without the fallback.
    server.on("/articles/1.html", HttpScript().contentLength(50).body("<p>"));
    EXPECT_EQ(source.Get_Contents(1, 1), QString());
    // Headline 2 is past the single headline and answers empty as well.
    EXPECT_EQ(source.Get_Contents(1, 2), QString());
}

TEST_F(CategoryListContents, AHeadlineOnAWebPageLinkingToAFileIsNotRead)
{
    categoryOf(headline("file:///etc/hostname", "local"));
    ASSERT_EQ(source.Get_NewsNum(1), 1);
    // A file: link on a web category page is kept as a headline but never opened; Get_Contents
    // answers the fallback with the link as written.
    EXPECT_EQ(source.Get_Contents(1, 1), kFallback + QStringLiteral("file:///etc/hostname"));
}

} // namespace
