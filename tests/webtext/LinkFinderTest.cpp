#include "webtext/LinkFinder.h"
#include "LiteralMail.h"
#include "webtext/CMessageData.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <random>

namespace
{

QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

struct LinkCase {
    const char16_t *in;
    const char16_t *out;
};

class LinkFinding : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkFinding, MarksAddressesInPlainText)
{
    LinkFinder finder;
    EXPECT_EQ(finder.FindReplace_Link(q(GetParam().in), false), q(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Plain, LinkFinding,
    ::testing::Values(
        LinkCase{u"no address here", u"no address here"},
        LinkCase{u"see http://example.com/a?b=1&c=%20 now", u"see &_rr;〈http://example.com/a?b=1&c=%20〉&_rr; now"},
        LinkCase{u"shttp://a https://b ftp:///c HTTP://D",
                 u"&_rr;〈shttp://a〉&_rr; &_rr;〈https://b〉&_rr; &_rr;〈ftp:///c〉&_rr; &_rr;〈HTTP://D〉&_rr;"},
        // One slash is not enough; an address ends at the first character it cannot hold.
        LinkCase{u"http:/x", u"http:/x"}, LinkCase{u"(http://x/y)", u"(&_rr;〈http://x/y〉&_rr;)"},
        // A file address ends at a blank, a quote or one of , ; * ? < > |.
        LinkCase{u"file:///C:/a b", u"&_rr;〈file:///C:/a〉&_rr; b"},
        LinkCase{u"file://h/x,y file://h/z\"w", u"&_rr;〈file://h/x〉&_rr;,y &_rr;〈file://h/z〉&_rr;\"w"},
        // "mailto:" stays as text in front of the mail line.
        LinkCase{u"mailto:me@example.com", u"mailto:&_rr;《me@example.com》&_rr;"},
        LinkCase{u"a@b.c, x.y@z.co.jp", u"&_rr;《a@b.c》&_rr;, &_rr;《x.y@z.co.jp》&_rr;"},
        // An at sign inside a web address belongs to the link.
        LinkCase{u"http://x/?to=me@example.com and me@example.com",
                 u"&_rr;〈http://x/?to=me@example.com〉&_rr; and &_rr;《me@example.com》&_rr;"},
        // Escapes and tabs stay in plain text.
        LinkCase{u"a%2Eb@example.com\tx", u"&_rr;《a%2Eb@example.com》&_rr;\tx"},
        // An open link mark holds the address whenever a character follows the "〈".
        LinkCase{u"〈a me@x.jp", u"〈a me@x.jp"}, LinkCase{u"〈〈me@x.jp", u"〈〈me@x.jp"},
        LinkCase{u"〈me@x.jp", u"〈&_rr;《me@x.jp》&_rr;"},
        LinkCase{u"〈a〉 me@x.jp", u"〈a〉 &_rr;《me@x.jp》&_rr;"}));

TEST(LinkFinding, HtmlStretchesLoseTheirTagsFirst)
{
    LinkFinder finder;
    EXPECT_EQ(finder.FindReplace_Link("a<BR>b<br/>c<br />d<br class=x>e</p>f</P >g<tr>h<TR class=y>i<p>j</tr>k", true),
              "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\nijk");
    EXPECT_EQ(finder.FindReplace_Link("l<dd>m<DT>n<dd class=z>o", true), "l\r\n\r\nm\r\n\r\nno");
    EXPECT_EQ(finder.FindReplace_Link("x\ty &amp; <b>z</b>", true), "xy & z");
    // In HTML the mail address is read with its escapes decoded.
    EXPECT_EQ(finder.FindReplace_Link("<i>a%2Eb@example.com</i>", true), q(u"&_rr;《a.b@example.com》&_rr;"));
    // A br tag name must end where the tag does.
    EXPECT_EQ(finder.FindReplace_Link("<brx>y<bra b>z", true), "yz");
}

TEST(LinkFinding, NulCharactersAndLoneSurrogatesStayWhereTheyWere)
{
    LinkFinder finder;
    const QChar nul(0), high(0xD800), low(0xDC00);
    const QString text = QString("a") + nul + "http://x/" + high + " me@x.jp" + low + "<br>" + nul;
    EXPECT_EQ(finder.FindReplace_Link(text, false), QString("a") + nul + q(u"&_rr;〈http://x/〉&_rr;") + high +
                                                        q(u" &_rr;《me@x.jp》&_rr;") + low + "<br>" + nul);
    EXPECT_EQ(finder.FindReplace_Link(text, true), QString("a") + nul + q(u"&_rr;〈http://x/〉&_rr;") + high +
                                                       q(u" &_rr;《me@x.jp》&_rr;") + low + "\r\n" + nul);
}

TEST(LinkFinding, ModelUsesTheBodyKindOfTheLastBuild)
{
    CMessageData model;
    EXPECT_EQ(model.FindReplace_Link("a<br>b me@x.jp"), q(u"a<br>b &_rr;《me@x.jp》&_rr;"));
}

TEST(LinkFinding, MailMarksAgreeWithThePlainTestOnRandomText)
{
    const QStringList pieces = {q(u"〈"), q(u"〉"), "me@x.jp", "a", " ", "b.c", "@", "http://h/?q=a@b.cc",
                                "%41",    "x@y"};
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> length(0, 16);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    LinkFinder finder;
    RegExp web;
    web.Pattern = "((s?https?|ftp):/{2,}[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)";
    web.Global = true;
    web.IgnoreCase = true;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += pieces.at(pick(rng));
        const QString linked = web.Replace(text, q(u"&_rr;〈$1〉&_rr;"));
        ASSERT_EQ(finder.FindReplace_Link(text, false), literal::markMail(linked)) << text.toStdString();
    }
}

TEST(LinkFinding, LargeTextsWithManyAddressesFinish)
{
    LinkFinder finder;
    QElapsedTimer timer;
    timer.start();
    const QString out =
        finder.FindReplace_Link(QString("mail me@example.com or see http://e.com/x ").repeated(20000), true);
    EXPECT_EQ(out.count(q(u"《")), 20000);
    finder.FindReplace_Link(QString("a").repeated(500000) + "@" + QString("b").repeated(500000), false);
    finder.FindReplace_Link(QString("<br ").repeated(200000) + QString("</p x").repeated(100000), true);
    EXPECT_LT(timer.elapsed(), 30000);
}

} // namespace
