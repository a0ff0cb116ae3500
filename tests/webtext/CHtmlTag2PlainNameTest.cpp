// Plain tag names are matched by hand and any other name through regular expressions. A name wrapped
// in "(?:...)" takes the pattern path and means the same, so both paths must answer alike.

#include "platform/RegExp.h"
#include "webtext/CHtmlTag2.h"

#include <gtest/gtest.h>

namespace {

QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F
                   ? QString(c)
                   : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// `plain` may have scanned other texts before.
void expectBothPathsAgree(CHtmlTag2 &plain, const QString &name, const QString &text)
{
    SCOPED_TRACE(("name " + name + ", text " + shown(text)).toStdString());
    CHtmlTag2 pattern;
    const qint32 count = plain.Initialize(name, text);
    ASSERT_EQ(pattern.Initialize("(?:" + name + ")", text), count);
    QStringList replacements;
    for (qint32 i = 1; i <= count; ++i) {
        std::array<qint32, 5> a{};
        std::array<qint32, 5> b{};
        ASSERT_TRUE(plain.Get_Position(i, a));
        ASSERT_TRUE(pattern.Get_Position(i, b));
        EXPECT_EQ(a, b) << "element " << i;
        EXPECT_EQ(plain.IsNoClose(i), pattern.IsNoClose(i)) << "element " << i;
        EXPECT_EQ(plain.IsTagInline(i), pattern.IsTagInline(i)) << "element " << i;
        EXPECT_EQ(plain.Get_Text(i), pattern.Get_Text(i)) << "element " << i;
        for (const char *arg : {"x", "href", "k"})
            EXPECT_EQ(plain.Get_Arg(i, arg), pattern.Get_Arg(i, arg)) << "element " << i << " attribute " << arg;
        ASSERT_EQ(plain.Get_InlineTagNum(i), pattern.Get_InlineTagNum(i)) << "element " << i;
        for (qint32 t = 1; t <= plain.Get_InlineTagNum(i); ++t) {
            EXPECT_EQ(plain.Get_InlineTagName(i, t), pattern.Get_InlineTagName(i, t)) << "element " << i;
            EXPECT_EQ(plain.Get_InlineTagAll(i, t), pattern.Get_InlineTagAll(i, t)) << "element " << i;
        }
        replacements.append(QStringLiteral("[%1]").arg(i));
    }
    EXPECT_EQ(plain.Replace_Tags(replacements), pattern.Replace_Tags(replacements));
    QStringList a;
    QStringList b;
    EXPECT_EQ(plain.Get_NoTagArea(a), pattern.Get_NoTagArea(b));
    EXPECT_EQ(a, b);
}

struct PathCase {
    const char *name;
    const char16_t *text;
};

class CHtmlTag2PlainName : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(CHtmlTag2PlainName, AnswersLikeThePatternPath)
{
    CHtmlTag2 plain;
    expectBothPathsAgree(plain, QString::fromLatin1(GetParam().name), q(GetParam().text));
}

// Letter case (the Kelvin sign matches "k" and the long s matches "s"), blanks inside tags, start
// tags closed by "/" or several ">", tags cut off, start tags inside attributes, nesting, the tags
// inside an element (one whose ">" lies past the element's end), lone surrogates, and names with
// digits, ":", "_" and "-".
INSTANTIATE_TEST_SUITE_P(
    Table, CHtmlTag2PlainName,
    ::testing::Values(
        PathCase{"item", u"<ITEM>x</item><Item x=1>y</iTeM >"}, PathCase{"link", u"<lin\u212A>a</LIN\u212A>"},
        PathCase{"key", u"<\u212Aey k=v>a</\u212AEY><key>b</key>"}, PathCase{"span", u"<\u017Fpan>a</\u017Fpan>"},
        PathCase{"item", u"< \r\n item \t>x< / item >z</ \titem\n x=\">\">"},
        PathCase{"item", u"<item/>a<item / x=1>b<item>>c<item//>>d</item>"}, PathCase{"item", u"<item x=\"1"},
        PathCase{"item", u"<item>a</item"}, PathCase{"a", u"<a<a<a href=x"},
        PathCase{"a", u"<a title=\"<a>\">x</a><a>y<a>z</a>"}, PathCase{"item", u"<itemx>a</itemx><item\u3000>b"},
        PathCase{"li", u"<ul><li>one<li>two</li><li x>three</li x></ul>"},
        PathCase{"b", u"<b>a<\u212A>b<x\u017Fy z>c<h1-x q=1>d< i>e<i x</b>>"},
        PathCase{"b", u"<b>a< >b<>c<-->d</b><b>e</b"}, PathCase{"p", u"<p>a<\xD800>b</p><\xDC00p>c<p\xD800>"},
        PathCase{"p", u"<p \xD800=\xDC00>a</p>"}, PathCase{"dc:date", u"<DC:Date>2024</dc:date><dc:date/>"},
        PathCase{"h1", u"<H1>t</h1><h12>u</h12>"}, PathCase{"x-y_z", u"<X-Y_Z a>t</x-y_z>"},
        PathCase{"item", u"<item>a</item>\r\n<item>\u3000b\u3000</item>\r\n<item></item>"},
        PathCase{"item", u"</item><item>a<item>b</item></item>"}, PathCase{"a", u"<a>"}, PathCase{"a", u"x<a"},
        PathCase{"a", u"<a>text without any tag"}));

// Feed texts scanned several times for different names in turn, as the feed reader does, then a
// different text of the same length, then the first again.
TEST(CHtmlTag2PlainNameRescan, KeepsAnsweringAfterTheTextChanges)
{
    const QString first = q(u"<title>A</title><link>u</link><description>d<b>x</b></description>");
    QString second = first;
    second.replace(u'<', u'[');
    second[0] = u'<';
    second[20] = u'<';
    CHtmlTag2 scanner;
    for (const QString &text : {first, first, second, second, first}) {
        for (const char *name : {"title", "link", "description", "b"})
            expectBothPathsAgree(scanner, QString::fromLatin1(name), text);
    }
}

// Convert_CDATA against the two patterns it stands for.
QString cdataByPattern(const QString &text)
{
    RegExp starts;
    starts.Pattern = QStringLiteral("<[ \\t\\r\\n]*\\![ \\t\\r\\n]*\\[[ \\t\\r\\n]*CDATA[ \\t\\r\\n]*\\[");
    starts.IgnoreCase = true;
    starts.Global = true;
    RegExp ends;
    ends.Pattern = QStringLiteral("\\][ \\t\\r\\n]*\\][ \\t\\r\\n]*>");
    ends.Global = true;
    const QList<RegExpMatch> s = starts.Execute(text);
    const QList<RegExpMatch> e = ends.Execute(text);
    const auto firstFrom = [](const QList<RegExpMatch> &list, int from) -> const RegExpMatch * {
        for (const RegExpMatch &m : list) {
            if (m.FirstIndex >= from)
                return &m;
        }
        return nullptr;
    };
    if (s.isEmpty())
        return text;
    QString out = text.left(s.first().FirstIndex);
    const RegExpMatch *start = &s.first();
    while (start) {
        const int content = start->FirstIndex + start->Length;
        const RegExpMatch *end = firstFrom(e, content);
        if (!end)
            return out + text.mid(content);
        out += text.mid(content, end->FirstIndex - content).replace(u'<', "&lt;").replace(u'>', "&gt;");
        const int after = end->FirstIndex + end->Length;
        start = firstFrom(s, after);
        out += text.mid(after, start ? start->FirstIndex - after : -1);
    }
    return out;
}

TEST(CHtmlTag2PlainNameCdata, UnwrapsLikeThePatterns)
{
    CHtmlTag2 scanner;
    for (const char16_t *text :
         {u"a<![CDATA[<b>]]>c", u"< ! [ cdata [x<y] ] >z", u"<![CDATA[ <![CDATA[ ]]> ]]>", u"<![CDATA[open",
          u"]]]>x<![CDATA[a]]]>", u"<![CDAT[a]]>", u"<<![CDATA[\r\n]\t]\n>>", u"<!\xD800[CDATA[a]]>", u"]]>"}) {
        const QString t = q(text);
        EXPECT_EQ(scanner.Convert_CDATA(t), cdataByPattern(t)) << shown(t).toStdString();
    }
}

} // namespace
