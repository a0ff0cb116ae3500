/*
 * Checks CHtmlTag2 against the step-by-step literal::Scan on random and broken markup, then times
 * it on deep nesting, a large page and pathological pages. expectSameAsLiteral runs both scans
 * over one name and text and compares every per-element answer, the replaced text and the texts
 * between elements. The random and broken tests feed texts to it, while the nesting and timing
 * tests call CHtmlTag2 directly and check counts, a few answers and the elapsed time. CHtmlTag2
 * numbers elements from 1 and ref.elements from 0, so each index is shifted by one.
 */
#include "LiteralTagScanner.h"
#include "webtext/CHtmlTag2.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <random>

namespace
{

QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Upper-cases ASCII letters only: Qt's case mapping turns lone surrogates into U+FFFD.
QString asciiUpper(QString text)
{
    for (QChar &c : text) {
        // Only a to z move down by 32 to A to Z; every other unit is kept, surrogates and
        // non-ASCII letters included, so the name asked for differs from the one written only in
        // ASCII case.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return text;
}

QString trimmedLikeGetText(const QString &text)
{
    RegExp re;
    // One alternative is anchored at the start and one at the end; Global lets Replace remove both
    // runs instead of only the first.
    re.Pattern = QStringLiteral("(^[ \u3000\\t\\r\\n]+|[ \u3000\\t\\r\\n]+$)");
    re.Global = true;
    return re.Replace(text, QString());
}

// CHtmlTag2 must answer exactly what the plain, step-by-step scan answers.
void expectSameAsLiteral(const QString &name, const QString &text)
{
    SCOPED_TRACE(("name " + name + ", text " + shown(text)).toStdString());
    literal::Scan ref;
    // The reference count also fixes how many elements are compared; if the scanner's count
    // differs, the ASSERT ends the comparison here.
    const int count = ref.initialize(name, text);
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize(name, text), count);
    for (int i = 0; i < count; ++i) {
        const literal::Element &el = ref.elements.at(i);
        const qint32 idx = i + 1;
        std::array<qint32, 5> pos{};
        ASSERT_TRUE(scanner.Get_Position(idx, pos));
        // The first slot is expected to be 0 whatever the reference holds; only slots 1 to 4 are
        // taken from it.
        EXPECT_EQ(pos, (std::array<qint32, 5>{0, el.pos[1], el.pos[2], el.pos[3], el.pos[4]})) << "element " << idx;
        EXPECT_EQ(scanner.IsNoClose(idx), el.no_close) << "element " << idx;
        EXPECT_EQ(scanner.IsTagInline(idx), el.is_inline) << "element " << idx;
        // The reference keeps the raw element text, so it is trimmed here before comparing.
        EXPECT_EQ(scanner.Get_Text(idx), trimmedLikeGetText(el.text)) << "element " << idx;
        ASSERT_EQ(scanner.Get_InlineTagNum(idx), el.inline_tags.size()) << "element " << idx;
        for (int t = 0; t < el.inline_tags.size(); ++t) {
            EXPECT_EQ(scanner.Get_InlineTagName(idx, t + 1), el.inline_tags.at(t).first);
            EXPECT_EQ(scanner.Get_InlineTagAll(idx, t + 1), el.inline_tags.at(t).second);
        }
        // For each attribute the reference saw, its first value of that name is expected, and the
        // name is asked in ASCII upper case, so Get_Arg must match names without regard to ASCII
        // case.
        for (const literal::NameValue &arg : el.args) {
            const QString first = literal::firstArg(el, arg.first);
            EXPECT_EQ(scanner.Get_Arg(idx, asciiUpper(arg.first)), first)
                << "element " << idx << " attribute " << shown(arg.first).toStdString();
        }
        // A name that appears in no tag must answer the empty string.
        EXPECT_EQ(scanner.Get_Arg(idx, "no-such-attribute"), "");
    }
    QStringList replacements;
    // A distinct marker per element, "[1]", "[2]" and so on, makes a replacement put in the wrong
    // place show in the output.
    for (int i = 0; i < count; ++i)
        replacements.append(QStringLiteral("[%1]").arg(i + 1));
    EXPECT_EQ(scanner.Replace_Tags(replacements), ref.replaceTags(replacements));
    // With no elements Get_NoTagArea leaves the list as it was, so the pieces are compared only
    // when something was found.
    if (count > 0) {
        QStringList area;
        EXPECT_EQ(scanner.Get_NoTagArea(area), count);
        EXPECT_EQ(area, ref.noTagArea());
    }
}

// Joins 1 to 40 tokens drawn uniformly: openers and end tags of the scanned names, cut tags,
// quotes, "=", blanks, NUL, lone surrogates, U+3000, the fullwidth ">" and CDATA marks. Tokens
// listed twice or three times, such as ">" and the quotes, are drawn that much more often.
QString randomMarkup(std::mt19937 &rng)
{
    static const QStringList tokens = {"<a",
                                       "<A",
                                       "< a",
                                       "<a>",
                                       "</a>",
                                       "</A >",
                                       "</a x>",
                                       "</ a",
                                       "<li>",
                                       "<li",
                                       "</li>",
                                       "<b>",
                                       "</b>",
                                       "<br>",
                                       "<br/>",
                                       "<br",
                                       ">",
                                       ">",
                                       ">",
                                       " ",
                                       " ",
                                       "\r\n",
                                       "\t",
                                       "=",
                                       "=",
                                       "\"",
                                       "\"",
                                       "'",
                                       "'",
                                       "/",
                                       "href",
                                       "x",
                                       "id",
                                       "_",
                                       "text",
                                       "HREF",
                                       "<h1 c=1>",
                                       "</",
                                       "<",
                                       "<!--",
                                       "&amp;",
                                       QString(QChar(0)),
                                       QString(QChar(0xD800)),
                                       QString(QChar(0xDC00)),
                                       QStringLiteral(u"\u3000"),
                                       QStringLiteral(u"\uFF1E"),
                                       "<![CDATA[",
                                       "]]>"};
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> pick(0, int(tokens.size()) - 1);
    QString text;
    for (int n = length(rng); n > 0; --n)
        text += tokens.at(pick(rng));
    return text;
}

TEST(CHtmlTag2Robustness, AnswersLikeTheStepByStepScanOnRandomMarkup)
{
    // A fixed seed draws the same texts on every run, so a failing text comes back each time.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 2500; ++round) {
        const QString text = randomMarkup(rng);
        for (const char *name : {"a", "li", "b", "br"}) {
            expectSameAsLiteral(name, text);
            // Stops at the first failing text so that one fault does not repeat across thousands
            // of texts.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST(CHtmlTag2Robustness, BrokenMarkupGivesAnAnswer)
{
    const QChar nul(0);
    const QChar high(0xD800);
    const QChar low(0xDC00);
    // Every text is scanned for "a" only; each must give the same answers as the reference,
    // however broken.
    const QStringList texts = {
        // Unbalanced and cut tags.
        "</a></a><a><a>x", "<a><b></a></b>", "<a href='x", "<a", "<", "</a", "<a href=x></a", "<a href=x>y</a",
        // Attributes without quotes or with stray quotes.
        "<a href=x'y\" z=\"w>t</a>", "<a '''\"\"\" href=1>t</a>", "<a href=\"x>y</a><a href=\"z\">w</a>",
        "<a href=\"x\"\"y\" b='c''d'>e</a>", "<a = = = href>t</a>",
        // NUL characters and lone surrogates anywhere.
        QString("<a href=\"") + nul + "\">" + nul + "</a>", QString("<a") + nul + " b=" + nul + ">x</a>",
        QString("<a href=\"") + high + "\">" + low + "</a>" + high, QString(low) + "<a " + high + "=" + low + ">"};
    for (const QString &text : texts)
        expectSameAsLiteral("a", text);
}

TEST(CHtmlTag2Robustness, HundredThousandNestedElements)
{
    const int depth = 100000;
    // The text holds depth start tags, then "x", then depth end tags.
    const QString text = QString("<div>").repeated(depth) + "x" + QString("</div>").repeated(depth);
    CHtmlTag2 scanner;
    ASSERT_EQ(scanner.Initialize("div", text), depth);
    // Each outer element is followed at once by the next start tag and has no end tag; only the
    // innermost one takes the first "</div>".
    EXPECT_TRUE(scanner.IsNoClose(1));
    EXPECT_FALSE(scanner.IsNoClose(depth));
    EXPECT_EQ(scanner.Get_Text(depth), "x");
    // Every outer element owns nothing (the next start tag follows at once); the innermost one owns
    // its text and the first end tag.
    EXPECT_EQ(scanner.Replace_Tags(QStringList(depth, QString())), QString("</div>").repeated(depth - 1));

    // The same depth of start tags that never end, with quotes that never close.
    const QString open = QString("<div class='").repeated(depth);
    // Each "<div class='" opens a quote that runs into the next start tag, so element 1's value is
    // the text up to the next quote, "<div class="; the last quote never closes, so the last
    // element's half-read value is dropped and it answers "".
    ASSERT_EQ(scanner.Initialize("div", open), depth);
    EXPECT_EQ(scanner.Get_Arg(1, "class"), "<div class=");
    EXPECT_EQ(scanner.Get_Arg(depth, "class"), "");
}

// A page shaped like a long news index: navigation lists, paragraphs and list items without end
// tags, links with several attributes and images.
QString largePage(int items)
{
    // The script holds a string with an "<a" start tag, which the scan counts as an element: "a"
    // finds 5001 elements for 5000 items, and element 5001 is the last item's link.
    QString page = "<html><head><title>Index</title><script>var x = '<a href=\"nope\">';</script></head><body>";
    for (int i = 0; i < items; ++i) {
        page += QStringLiteral("<li class=\"item\"><a href=\"/news/%1.html\" title='Story %1' data-id=%1>Story %1</a>"
                               "<img src=\"/img/%1.png\" alt=\"photo %1\" width=120 height=80><p>Paragraph %1 with "
                               "some running text, <b>bold</b> words and a <br> line break.\r\n")
                    .arg(i);
    }
    return page + "</body></html>";
}

TEST(CHtmlTag2Robustness, LargePageTakesAboutLinearTime)
{
    const QString page = largePage(5000);
    ASSERT_GT(page.size(), 1000000);
    CHtmlTag2 scanner;
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(scanner.Initialize("li", page), 5000);
    ASSERT_EQ(scanner.Initialize("p", page), 5000);
    ASSERT_EQ(scanner.Initialize("a", page), 5001);
    EXPECT_EQ(scanner.Get_Arg(5001, "title"), "Story 4999");
    ASSERT_EQ(scanner.Initialize("img", page), 5000);
    // Asking "ALT" in upper case still finds the lower-case "alt" written in the tag.
    EXPECT_EQ(scanner.Get_Arg(5000, "ALT"), "photo 4999");
    // Scanning for every element one by one from each start tag would take minutes here.
    EXPECT_LT(timer.elapsed(), 30000);
    // The first "li" has no end tag and the "<a" of its link follows at once, so it owns no text.
    EXPECT_TRUE(scanner.IsNoClose(1));
    EXPECT_EQ(scanner.Get_Text(1), "");
}

TEST(CHtmlTag2Robustness, PathologicalPagesTakeAboutLinearTime)
{
    // Each page runs to hundreds of thousands of units, so a scan that restarts at every start tag
    // would take quadratic time.
    const QStringList pages = {// Start tags whose attributes run over all the following ones.
                               QString("<a/ x x ").repeated(120000) + ">", QString("<a/x").repeated(200000),
                               QString("<a x='").repeated(100000) + "'>", QString("<a x=\"<a y='").repeated(60000),
                               // End tags and tags that never close.
                               QString("</a x").repeated(150000), QString("<a><b").repeated(150000),
                               QString("<a ").repeated(250000)};
    CHtmlTag2 scanner;
    for (const QString &page : pages) {
        QElapsedTimer timer;
        timer.start();
        const qint32 count = scanner.Initialize("a", page);
        // Reads every 997th element, from the first onwards, so attribute parsing is timed across
        // the whole range without reading all of them.
        for (qint32 i = 1; i <= count; i += 997)
            scanner.Get_Arg(i, "x");
        EXPECT_LT(timer.elapsed(), 30000) << shown(page.left(12)).toStdString();
    }
}

} // namespace
