/*
 * Tests CHtmlTag2 on small hand-written texts. Initialize(name, text) returns the number of
 * elements of that name and keeps them for queries numbered from 1. Get_Position, Get_Arg,
 * Get_Text, IsNoClose, IsTagInline and the inline-tag queries read one element, while Replace_Tags
 * and Get_NoTagArea work on all of them. A later Initialize replaces the kept result, except one
 * with a blank name, which keeps it, and Convert_CDATA leaves it alone.
 */
#include "webtext/CHtmlTag2.h"

#include <gtest/gtest.h>

namespace
{

using Positions = std::array<qint32, 5>;

Positions positionsOf(CHtmlTag2 &scanner, qint32 idx)
{
    // Every slot starts at -1, so a slot Get_Position does not fill shows as -1; a failed call
    // marks the test failed but still returns the array.
    Positions pos{-1, -1, -1, -1, -1};
    EXPECT_TRUE(scanner.Get_Position(idx, pos));
    return pos;
}

QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

TEST(CHtmlTag2, FindsElementsWhateverTheLetterCase)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("a", "<A HREF=x>one</A>"), 1);
    EXPECT_EQ(scanner.Get_Num(), 1);
    EXPECT_EQ(scanner.Get_Arg(1, "href"), "x");
    EXPECT_EQ(scanner.Get_Arg(1, "HREF"), "x");
    EXPECT_EQ(scanner.Get_Text(1), "one");
    EXPECT_FALSE(scanner.IsNoClose(1));
    // Offsets count from 1 in the 17-unit text: the start tag begins at 1, the text "one" at 11,
    // the end tag at 14, and 18 lies just past "</A>".
    EXPECT_EQ(positionsOf(scanner, 1), (Positions{0, 1, 11, 14, 18}));
}

TEST(CHtmlTag2, ElementWithoutEndTagOwnsTheTextUpToTheNextTag)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("br", "a<br>b<BR/>c<p>d"), 2);
    // "<br>" covers units 2 to 5, so the second slot is 6; with no end tag the third slot repeats
    // it, and the fourth, 7, is where "<BR/>" begins, so the owned text "b" lies between the third
    // and fourth slots.
    EXPECT_EQ(positionsOf(scanner, 1), (Positions{0, 2, 6, 6, 7}));
    EXPECT_EQ(positionsOf(scanner, 2), (Positions{0, 7, 12, 12, 13}));
    EXPECT_TRUE(scanner.IsNoClose(1));
    EXPECT_EQ(scanner.Get_Text(1), "b");
    EXPECT_EQ(scanner.Get_Text(2), "c");
    // The tag's own name does not count as an attribute.
    EXPECT_EQ(scanner.Get_Arg(1, "br"), "");

    // Nested elements of one name: the outer one has no end tag and its text ends at the next tag.
    ASSERT_EQ(scanner.Initialize("li", "<ul><li>one<li>two</li></ul>"), 2);
    EXPECT_TRUE(scanner.IsNoClose(1));
    EXPECT_EQ(scanner.Get_Text(1), "one");
    EXPECT_FALSE(scanner.IsNoClose(2));
    EXPECT_EQ(scanner.Get_Text(2), "two");

    // No tag at all after the start tag: the element ends where its start tag does.
    ASSERT_EQ(scanner.Initialize("p", "x<p>tail"), 1);
    // The start tag ends at unit 4, so 5 fills the last three slots and the element owns nothing,
    // although "tail" follows.
    EXPECT_EQ(positionsOf(scanner, 1), (Positions{0, 2, 5, 5, 5}));
    EXPECT_EQ(scanner.Get_Text(1), "");
}

struct ArgCase {
    const char *tag;
    const char *name;
    const char *value;
};

class CHtmlTag2Args : public ::testing::TestWithParam<ArgCase>
{
};

TEST_P(CHtmlTag2Args, ReadsAttributesAsWritten)
{
    CHtmlTag2 scanner;
    const QString text = QString::fromUtf8(GetParam().tag);
    // The element name is what lies between "<" and the first space, "img" for "<img src=...".
    const QString name = text.mid(1, text.indexOf(u' ') - 1);
    ASSERT_EQ(scanner.Initialize(name, text), 1);
    EXPECT_EQ(scanner.Get_Arg(1, QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().value));
}

// Quoted values keep spaces and ">", an attribute without "=" has the empty value, and a "/" right
// after an unquoted value belongs to it.
INSTANTIATE_TEST_SUITE_P(
    Table, CHtmlTag2Args,
    ::testing::Values(ArgCase{"<img src=\"a b\" alt='x>y' />", "src", "a b"},
                      ArgCase{"<img src=\"a b\" alt='x>y' />", "alt", "x>y"},
                      ArgCase{"<input disabled name=q>", "disabled", ""},
                      ArgCase{"<input disabled name=q>", "name", "q"}, ArgCase{"<a href=x/>", "href", "x/"},
                      ArgCase{"<a href=\"u\" nowrap class=y>", "class", "y"},
                      ArgCase{"<a href=\"u\" nowrap class=y>", "href", "u"},
                      // After a value only a letter starts the next name.
                      ArgCase{"<a href=\"u\"_id=y>", "id", "y"}, ArgCase{"<a href=\"u\"_id=y>", "_id", ""},
                      // The first of two attributes of one name counts.
                      ArgCase{"<a href=1 HREF=2>", "HREF", "1"}, ArgCase{"<a title = 'it''s' >", "title", "it"},
                      // Quotes inside an unquoted value are part of it; a quote without "=" still
                      // gives the attribute before it its value.
                      ArgCase{"<a href=x\"y' b>", "href", "x\"y'"}, ArgCase{"<a href \"v\">", "href", "v"},
                      ArgCase{"<a =v>", "", "v"}, ArgCase{"<a href=v>", "missing", ""},
                      // The text ends inside the tag: the half-read value is dropped.
                      ArgCase{"<a href=\"never closed", "href", ""}, ArgCase{"<a b=c d", "b", "c"}));

TEST(CHtmlTag2, StartTagCutAtTheEndRunsToTheEndOfTheText)
{
    CHtmlTag2 scanner;
    const QString text = "x<a href=\"y";
    ASSERT_EQ(scanner.Initialize("a", text), 1);
    // A cut start tag ends one past the text: 12 for the 11-unit text, in each of the last three
    // slots.
    EXPECT_EQ(positionsOf(scanner, 1),
              (Positions{0, 2, qint32(text.size()) + 1, qint32(text.size()) + 1, qint32(text.size()) + 1}));
    EXPECT_TRUE(scanner.IsNoClose(1));
    // The value of href never finds its closing quote, so it is dropped.
    EXPECT_EQ(scanner.Get_Arg(1, "href"), "");
}

TEST(CHtmlTag2, ReportsTheTagsInsideAnElement)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("b", "<b>one<br>two<h1 class=x>t</h1></b>"), 1);
    EXPECT_FALSE(scanner.IsNoClose(1));
    EXPECT_TRUE(scanner.IsTagInline(1));
    // Only start tags count as inline tags: "<br>" and "<h1 class=x>", not "</h1>".
    ASSERT_EQ(scanner.Get_InlineTagNum(1), 2);
    EXPECT_EQ(scanner.Get_InlineTagName(1, 1), "br");
    EXPECT_EQ(scanner.Get_InlineTagAll(1, 1), "<br>");
    // The name is the leading run of letters and hyphens.
    EXPECT_EQ(scanner.Get_InlineTagName(1, 2), "h");
    EXPECT_EQ(scanner.Get_InlineTagAll(1, 2), "<h1 class=x>");
    // Get_Text keeps the tags inside the element as written.
    EXPECT_EQ(scanner.Get_Text(1), "one<br>two<h1 class=x>t</h1>");

    // An element without end tag reports no inline tags.
    ASSERT_EQ(scanner.Initialize("p", "<p>a<i>b</i>"), 1);
    EXPECT_FALSE(scanner.IsTagInline(1));
    EXPECT_EQ(scanner.Get_InlineTagNum(1), 0);
}

TEST(CHtmlTag2, NamesAreInsertedAsPatternFragments)
{
    CHtmlTag2 scanner;
    // A name holding ":" is matched in any letter case, like plain names.
    ASSERT_EQ(scanner.Initialize("dc:date", "<item><DC:Date>2024</dc:date></item>"), 1);
    EXPECT_EQ(scanner.Get_Text(1), "2024");
    ASSERT_EQ(scanner.Initialize("item", "<item><dc:date>x</dc:date></item>"), 1);
    // The inline tag name stops at ":", so "dc:date" reports "dc".
    EXPECT_EQ(scanner.Get_InlineTagName(1, 1), "dc");
    // A name that does not compile as a pattern finds nothing.
    EXPECT_EQ(scanner.Initialize("a(", "<a(>x</a(>"), 0);
}

TEST(CHtmlTag2, EmptyElementHasItsEndTagAndNoText)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("a", "<a name=top></a>after"), 1);
    EXPECT_FALSE(scanner.IsNoClose(1));
    EXPECT_EQ(scanner.Get_Text(1), "");
    EXPECT_EQ(positionsOf(scanner, 1), (Positions{0, 1, 13, 13, 17}));
}

TEST(CHtmlTag2, StartTagsInsideAttributeValuesAreElementsToo)
{
    CHtmlTag2 scanner;
    // The outer "a" and the "<a>" written inside its title are both counted.
    ASSERT_EQ(scanner.Initialize("a", "<a title=\"<a>\">x</a>"), 2);
    EXPECT_EQ(scanner.Get_Arg(1, "title"), "<a>");
    // Element 2 begins inside element 1; replacing leaves the overlapping piece out.
    EXPECT_EQ(scanner.Replace_Tags({"A", "B"}), "AB");
    QStringList area;
    EXPECT_EQ(scanner.Get_NoTagArea(area), 2);
    // There is one piece more than there are elements: before the first, between, and after the
    // last; the piece between overlapping elements is empty.
    EXPECT_EQ(area, (QStringList{"", "", ""}));
}

TEST(CHtmlTag2, GetTextTrimsBlanksAndIdeographicSpaces)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("p", q(u"<p>\u3000 news \r\n</p>")), 1);
    // U+3000, spaces and CRLF are trimmed from both ends.
    EXPECT_EQ(scanner.Get_Text(1), "news");
    ASSERT_EQ(scanner.Initialize("p", q(u"<p> a\u3000b </p>")), 1);
    // Inside the text, blanks and U+3000 stay as they are.
    EXPECT_EQ(scanner.Get_Text(1), q(u"a\u3000b"));
}

TEST(CHtmlTag2, ReplacementAndTheTextsBetweenGiveTheSamePieces)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("i", "p<i>1</i>q<i>2</i>r"), 2);
    EXPECT_EQ(scanner.Replace_Tags({"X", "Y"}), "pXqYr");
    QStringList area{"stale"};
    EXPECT_EQ(scanner.Get_NoTagArea(area), 2);
    // The old contents of the list ("stale") are replaced by the count plus one pieces, and
    // putting the replacements between them rebuilds "pXqYr".
    EXPECT_EQ(area, (QStringList{"p", "q", "r"}));
    // One replacement too few or too many leaves the text as it was.
    EXPECT_EQ(scanner.Replace_Tags({"X"}), "p<i>1</i>q<i>2</i>r");
    EXPECT_EQ(scanner.Replace_Tags({"X", "Y", "Z"}), "p<i>1</i>q<i>2</i>r");

    // An element without end tag is replaced together with the text it owns.
    ASSERT_EQ(scanner.Initialize("li", "<ul><li>a<li>b</ul>"), 2);
    // Each "li" without end tag is replaced along with its text up to the next tag, so "a" and "b"
    // go too.
    EXPECT_EQ(scanner.Replace_Tags({"(1)", "(2)"}), "<ul>(1)(2)</ul>");
}

TEST(CHtmlTag2, BlankNameKeepsThePreviousResultAndEmptyTextClearsIt)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("b", "<b>x</b>"), 1);
    // A blank name returns 0 but keeps the earlier result: the count stays 1 and element 1 still
    // reads "x".
    EXPECT_EQ(scanner.Initialize("  ", "<b>y</b>"), 0);
    EXPECT_EQ(scanner.Get_Num(), 1);
    EXPECT_EQ(scanner.Get_Text(1), "x");

    EXPECT_EQ(scanner.Initialize("b", "no elements here"), 0);
    // A real name that finds nothing clears the result, so Replace_Tags with no replacements
    // returns the text unchanged.
    EXPECT_EQ(scanner.Get_Num(), 0);
    EXPECT_EQ(scanner.Replace_Tags({}), "no elements here");
    QStringList area{"kept"};
    EXPECT_EQ(scanner.Get_NoTagArea(area), 0);
    // With no elements the list passed in is left as it was.
    EXPECT_EQ(area, QStringList{"kept"});
    EXPECT_EQ(scanner.Initialize("b", ""), 0);
}

TEST(CHtmlTag2, NumbersOutOfRangeAnswerTheEmptyValue)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("b", "<b>x<i>y</i></b>"), 1);
    // Element numbers start at 1, so 0 and -1 are out of range, like 2 and 1 << 30; Get_Position
    // returns false and leaves every slot at 7.
    for (const qint32 idx : {-1, 0, 2, 1 << 30}) {
        Positions pos{7, 7, 7, 7, 7};
        EXPECT_FALSE(scanner.Get_Position(idx, pos));
        EXPECT_EQ(pos, (Positions{7, 7, 7, 7, 7}));
        EXPECT_EQ(scanner.Get_Arg(idx, "x"), "");
        EXPECT_EQ(scanner.Get_Text(idx), "");
        EXPECT_FALSE(scanner.IsTagInline(idx));
        EXPECT_FALSE(scanner.IsNoClose(idx));
        EXPECT_EQ(scanner.Get_InlineTagNum(idx), 0);
        EXPECT_EQ(scanner.Get_InlineTagAll(idx, 1), "");
        EXPECT_EQ(scanner.Get_InlineTagName(idx, 1), "");
    }
    // Inline tags are numbered from 1 too; element 1 holds one, "<i>", so 2 is past the end.
    for (const qint32 itag : {-1, 0, 2}) {
        EXPECT_EQ(scanner.Get_InlineTagAll(1, itag), "");
        EXPECT_EQ(scanner.Get_InlineTagName(1, itag), "");
    }
}

struct CdataCase {
    const char *in;
    const char *out;
};

class CHtmlTag2Cdata : public ::testing::TestWithParam<CdataCase>
{
};

TEST_P(CHtmlTag2Cdata, UnwrapsSections)
{
    CHtmlTag2 scanner;
    EXPECT_EQ(scanner.Convert_CDATA(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

// The marks are removed and "<" and ">" inside a section become "&lt;" and "&gt;"; text outside
// sections is copied unchanged.
INSTANTIATE_TEST_SUITE_P(Table, CHtmlTag2Cdata,
                         ::testing::Values(CdataCase{"a<![CDATA[<b>]]>c", "a&lt;b&gt;c"},
                                           CdataCase{"plain <b>text</b>", "plain <b>text</b>"},
                                           // Blanks are allowed inside the marks; an ampersand stays as it is.
                                           CdataCase{"<! [ cdata [x & y] ] >z", "x & yz"},
                                           CdataCase{"1<![CDATA[a]]>2<![CDATA[b]]>3", "1a2b3"},
                                           // Without its end mark the rest is copied unescaped.
                                           CdataCase{"a<![CDATA[<b>c", "a<b>c"},
                                           CdataCase{"a<![CDATA[x]]>b<![CDATA[<y", "axb<y"},
                                           // A start mark inside a section belongs to its content.
                                           CdataCase{"<![CDATA[a<![CDATA[b]]>c]]>", "a&lt;![CDATA[bc]]>"}));

TEST(CHtmlTag2, ConvertCdataLeavesTheLastScanAlone)
{
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("b", "<b>x</b>"), 1);
    // The converted text is returned, and the elements kept from Initialize stay: Get_Text and
    // Replace_Tags still answer for "<b>x</b>".
    scanner.Convert_CDATA("<![CDATA[<b>y</b>]]>");
    EXPECT_EQ(scanner.Get_Text(1), "x");
    EXPECT_EQ(scanner.Replace_Tags({"z"}), "z");
}

} // namespace
