// Each hand scan must give what the pattern it stands in for gives, on tricky inputs and on many
// random mixes of the characters the patterns care about.

#include "webtext/MarkupScan.h"
#include "webtext/HtmlToMarkup.h"
#include "webtext/PageScan.h"

#include "platform/MatchBudget.h"
#include "platform/RegExp.h"
#include "platform/WorkStop.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Replaces every match at once (Global) and ignores case unless told otherwise. This is the
// reference each hand scan is compared against. The English sentence scans pass false, since with
// case ignored [A-Z] would also match lowercase letters.
QString byPattern(const QString &text, const QString &pattern, const QString &replacement, bool ignoreCase = true)
{
    RegExp re;
    re.Pattern = pattern;
    re.Global = true;
    re.IgnoreCase = ignoreCase;
    return re.Replace(text, replacement);
}

// The first match of `pattern`, as the browser took it, shown with where it stands.
QList<RegExpMatch> matchesOf(const QString &text, const QString &pattern)
{
    RegExp re;
    re.Pattern = pattern;
    re.Global = true;
    re.IgnoreCase = true;
    // With Global set, Execute returns every match from left to right. The page-title reference
    // takes the first match; the page-body reference takes the first opening tag and the last
    // closing tag.
    return re.Execute(text);
}

bool testOf(const QString &text, const QString &pattern)
{
    RegExp re;
    re.Pattern = pattern;
    re.IgnoreCase = true;
    // Global is left unset because Test only asks whether any match exists. The html reference
    // joins several anchored tests with || and &&.
    return re.Test(text);
}

// Pairs a hand scan with the pattern that gives its expected result. Both map text to a string, so
// scans that give a flag or a list format it as text first: a flag as 0 or 1, spans as
// start+length, adjacent marks as three numbers.
struct Scan {
    const char *name;
    std::function<QString(const QString &)> scan;
    std::function<QString(const QString &)> pattern;
};

// Built once as a function-local static and shared by all three tests. The budget test skips
// entries by name, so the names "spaced words", "page title" and "html" must not change.
const std::vector<Scan> &scans()
{
    static const std::vector<Scan> all = {
        {"line breaks", MarkupScan::normalizeLineBreaks,
         [](const QString &t) { return byPattern(t, QStringLiteral("(\r\n|\r|\n)"), QStringLiteral("\r\n")); }},
        {"marks", MarkupScan::removeMarks,
         [](const QString &t) { return byPattern(t, QStringLiteral(u"(&_rr;|&_hl;|[〈〉《》〔〕])"), QString()); }},
        {"english test", MarkupScan::englishTestRest,
         [](const QString &t) {
             // Removes bracketed spans that hold no other opening or closing bracket, any lone
             // 〈〉《》, blanks, the two marks and one fixed phrase. The 〔 and 〕 pair counts only as
             // part of a whole bracketed span.
             return byPattern(t,
                              QStringLiteral(u"([〈《〔][^〈《〔〉》〕]+[〉》〕]|[〈〉《》 \\r\\n\\t]|&_rr;|&_hl;|"
                                             u"■ここでリターンキーを押すと拡張モジュールに登録■)"),
                              QString());
         }},
        {"line-break tags", MarkupScan::lineBreakTags,
         [](const QString &t) {
             // <dd> and <dt> become blank lines first, with case ignored. The second pattern
             // therefore runs on text with these tags already gone. <ddd> is left alone, because
             // the pattern needs > right after dd.
             const QString lists = byPattern(t, QStringLiteral("(<dd>|<dt>)"), QStringLiteral("\r\n\r\n"));
             // Blanks may follow <. Accepted forms are <br followed by >, by a blank and anything
             // up to >, or by />; </p, with blanks allowed around the slash; and <tr. Each one
             // becomes a single CR LF, so <brx> and <tra> stay as they are.
             return byPattern(lists,
                              QStringLiteral("<[ \\r\\n\\t]*(br(>|[ \\r\\n\\t][^>]*>|/>)|/[ \\r\\n\\t]*p(>|[ "
                                             "\\r\\n\\t][^>]*>)|tr(>|[ \\r\\n\\t][^>]*>))"),
                              QStringLiteral("\r\n"));
         }},
        {"tags and tabs", MarkupScan::dropTagsAndTabs,
         [](const QString &t) { return byPattern(t, QStringLiteral("(<[^>]+>|\\t)"), QString()); }},
        {"tabs and breaks", MarkupScan::dropTabsAndBreaks,
         [](const QString &t) { return byPattern(t, QStringLiteral("[\\t\\r\\n]+"), QString()); }},
        {"tags, breaks and marks", MarkupScan::dropTagsBreaksAndMarks,
         [](const QString &t) { return byPattern(t, QStringLiteral("(<[^>]+>|[\\t\\r\\n]|&_hl;|&_rr;)"), QString()); }},
        {"spaced words", [](const QString &t) { return QString::number(MarkupScan::hasSpacedWordsOrNumbers(t)); },
         [](const QString &t) {
             // Global makes no difference to Test, which only reports whether a letter pair or
             // digit pair has spaces or ideographic spaces between them. "a b" gives 1 and "a1"
             // gives 0.
             RegExp re;
             re.Pattern = QStringLiteral("([a-z][ \u3000]+[a-z]|[0-9][ \u3000]+[0-9])");
             re.Global = true;
             re.IgnoreCase = true;
             return QString::number(re.Test(t));
         }},
        {"collapsed blank lines", MarkupScan::collapseBlankLines,
         [](const QString &t) {
             // Two or more line breaks in a row, each followed by spaces, ideographic spaces or
             // tabs, become exactly one blank line. For example, "x\r\n \r\n\ty" becomes
             // "x\r\n\r\ny".
             return byPattern(t, QStringLiteral(u"((\r\n[ \u3000\\t]*){2,})"), QStringLiteral("\r\n\r\n"));
         }},
        {"marked blank lines", MarkupScan::markBlankLines,
         [](const QString &t) {
             // The lookbehind makes a match start at the first blank of a run, so trailing blanks
             // on the line are taken in too. "a \r\n\r\nb" matches from the space and becomes
             // "a\r\n\r\n&_rr;b".
             return byPattern(t, QStringLiteral(u"(?<![ 　\\t])([ 　\\t]*\r\n[ 　\\t]*){2,}"),
                              QStringLiteral("\r\n\r\n&_rr;"));
         }},
        {"headlines", MarkupScan::gatherHeadlines,
         [](const QString &t) {
             // One or more &_hl;&_rr; pairs, with any blanks and line breaks around them, become a
             // blank line and one pair. Case is ignored, so &_HL;&_RR; counts as well. A pair
             // split by a blank, as in "&_hl; &_rr;", does not match.
             return byPattern(t, QStringLiteral(u"(?<![ 　\\t\\r\\n])([ 　\\t\\r\\n]*&_hl;&_rr;[ 　\\t\\r\\n]*){1,}"),
                              QStringLiteral("\r\n\r\n&_hl;&_rr;"));
         }},
        {"mark spans",
         [](const QString &t) {
             QString out;
             for (const auto &[start, length] : MarkupScan::markSpans(t))
                 out += QStringLiteral("%1+%2 ").arg(start).arg(length);
             return out;
         },
         [](const QString &t) {
             RegExp re;
             // Matches one closed mark, optionally preceded by one mark that was opened but not
             // closed. "〈a〈b〉" gives the single span "0+5 ", not two.
             re.Pattern = QStringLiteral(u"([〈《〔][^〈〉《》〔〕]+){0,1}[〈《〔][^〈〉《》〔〕]+[〉》〕]");
             re.Global = true;
             re.IgnoreCase = true;
             QString out;
             for (const RegExpMatch &m : re.Execute(t))
                 out += QStringLiteral("%1+%2 ").arg(m.FirstIndex).arg(m.Length);
             return out;
         }},
        {"link targets", [](const QString &t) { return MarkupScan::rewriteMarks(t, u'〈', u'〉', true); },
         [](const QString &t) {
             // For 〈text〈target〉 only the target ($3) is kept, so "〈ab〈cd〉" gives "cd". When there
             // is no text part, group 1 is empty and "〈cd〉" also gives "cd".
             return byPattern(t, QStringLiteral(u"(〈([^〈〉]+)){0,1}〈([^〉]+)〉"), QStringLiteral("$3"));
         }},
        {"link texts", [](const QString &t) { return MarkupScan::rewriteMarks(t, u'〈', u'〉', false); },
         [](const QString &t) {
             // The same match keeps only the text part, in brackets. "〈ab〈cd〉" gives "〈ab〉", and a
             // bare "〈cd〉" gives "〈〉" because group 2 is empty.
             return byPattern(t, QStringLiteral(u"(〈([^〈〉]+)){0,1}〈([^〉]+)〉"), QStringLiteral(u"〈$2〉"));
         }},
        {"mail targets", [](const QString &t) { return MarkupScan::rewriteMarks(t, u'《', u'》', true); },
         [](const QString &t) {
             // This is the link-target rule applied to 《》. "《m《n》" gives "n".
             return byPattern(t, QStringLiteral(u"(《([^《》]+)){0,1}《([^》]+)》"), QStringLiteral("$3"));
         }},
        {"mail texts", [](const QString &t) { return MarkupScan::rewriteMarks(t, u'《', u'》', false); },
         [](const QString &t) {
             // This is the link-text rule applied to 《》. "《m《n》" gives "《m》", and "《n》" gives
             // "《》".
             return byPattern(t, QStringLiteral(u"(《([^《》]+)){0,1}《([^》]+)》"), QStringLiteral(u"《$2》"));
         }},
        {"adjacent marks",
         [](const QString &t) {
             QString out;
             for (const MarkupScan::AdjacentMarks &m : MarkupScan::adjacentMarks(t))
                 out += QStringLiteral("%1,%2,%3 ").arg(m.firstEnd).arg(m.nextStart).arg(m.nextLength);
             return out;
         },
         [](const QString &t) {
             RegExp re;
             // Group 1 is a closing bracket and its &_rr;. Group 2 starts at the next &_rr; after
             // any blanks. Group 3 is an opened link or mail with its text, or 〔〔. For example,
             // "〉&_rr; &_rr;〈ab" gives firstEnd 6, nextStart 15-8=7, nextLength 3, that is "6,7,3
             // ".
             re.Pattern = QStringLiteral(u"([》〉〕]&_rr;)[ 　\\t\\r\\n]*(&_rr;([〈《][^〈〉《》]+|〔〔))");
             re.Global = true;
             re.IgnoreCase = true;
             QString out;
             for (const RegExpMatch &m : re.Execute(t))
                 out += QStringLiteral("%1,%2,%3 ")
                            .arg(m.FirstIndex + m.SubMatches.value(0).size())
                            .arg(m.FirstIndex + m.Length - m.SubMatches.value(1).size())
                            .arg(m.SubMatches.value(2).size());
             return out;
         }},
        {"heading ends", MarkupScan::headingEnds,
         [](const QString &t) {
             // Closing </hN> with any digits, or </th>, becomes a blank line. Blanks are allowed
             // around the slash and before >, but no attributes are, so "</H22 >" matches while
             // "</h>", "</th1>" and "</thx>" do not.
             return byPattern(t,
                              QStringLiteral("(<[ \\r\\n\\t]*/[ \\r\\n\\t]*h([0-9]+)[ \\r\\n\\t]*>|<[ \\r\\n\\t]*/[ "
                                             "\\r\\n\\t]*th[ \\r\\n\\t]*>)"),
                              QStringLiteral("\r\n\r\n"));
         }},
        {"headings in one pass", HtmlToMarkup::headings,
         [](const QString &t) { return MarkupScan::headingEnds(HtmlToMarkup::headingStarts(t)); }},
        {"options", MarkupScan::dropOptions,
         [](const QString &t) { return byPattern(t, QStringLiteral("<option[^>]+>[^<]*"), QString()); }},
        {"anchors", MarkupScan::gatherAnchors,
         [](const QString &t) {
             // An anchor 〔〔name〕 needs at least one &_rr; on each side and may have blanks before
             // the leading marks and after the trailing ones. The whole run becomes a line break
             // and the anchor between single marks. The lookbehind makes the match take every
             // leading blank.
             return byPattern(
                 t,
                 QStringLiteral(
                     u"(?<![ 　\\t\\r\\n])([ 　\\t\\r\\n]*&_rr;){1,}(〔〔[^〕]+〕)(&_rr;[ 　\\t\\r\\n]*){1,}"),
                 QStringLiteral("\r\n&_rr;$2&_rr;"));
         }},
        {"english sentences", [](const QString &t) { return MarkupScan::splitEnglishSentences(t, false); },
         [](const QString &t) {
             // Case is kept, so only capital letters follow the break. "Hi. There" becomes
             // "Hi.&_rr; There". "ok? next" is left alone, because the space alone is enough and
             // "next" starts lowercase.
             return byPattern(t, QStringLiteral("([.!?]+)([ \\t\\r\\nA-Z]+)"), QStringLiteral("$1&_rr;$2"), false);
         }},
        {"english sentences and commas", [](const QString &t) { return MarkupScan::splitEnglishSentences(t, true); },
         [](const QString &t) {
             return byPattern(t, QStringLiteral("([.,!?]+)([ \\t\\r\\nA-Z]+)"), QStringLiteral("$1&_rr;$2"), false);
         }},
        {"page title",
         [](const QString &t) {
             // A title that is not found is shown as "none". The hand scan must return a null
             // string for that case, not an empty one.
             const QString found = PageScan::title(t);
             return found.isNull() ? QStringLiteral("none") : found;
         },
         [](const QString &t) {
             const QList<RegExpMatch> found = matchesOf(
                 t, QStringLiteral("<[ \\r\\n\\t]*title[^>]*>([^<]+)<[ \\r\\n\\t]*/[ \\r\\n\\t]*title[^>]*>"));
             // The pattern needs at least one non-< character between the tags. "<title></title>"
             // therefore gives "none", and sub-match 0 is the title's text.
             return found.isEmpty() ? QStringLiteral("none") : found.first().SubMatches.value(0);
         }},
        {"page body", PageScan::body,
         [](const QString &t) {
             const QList<RegExpMatch> starts = matchesOf(t, QStringLiteral("<[ \\r\\n\\t]*body[^>]*>"));
             const QList<RegExpMatch> ends = matchesOf(t, QStringLiteral("<[ \\r\\n\\t]*/[ \\r\\n\\t]*body[^>]*>"));
             if (starts.isEmpty() || ends.isEmpty())
                 return t;
             const qsizetype start = starts.first().FirstIndex + starts.first().Length;
             const qsizetype end = ends.last().FirstIndex;
             // Everything between the end of the first opening tag and the start of the last
             // closing tag is kept. If either tag is missing, or start is not before end, the
             // whole text is returned. "<body>b</body>" gives "b", but "<body></body>" gives the
             // whole input.
             return start < end ? t.mid(start, end - start) : t;
         }},
        {"html", [](const QString &t) { return QString::number(PageScan::isHtml(t)); },
         [](const QString &t) {
             // Counts as HTML if, after leading blanks, the text begins with <!…>, <html…> or
             // <script…>, or if it ends with a closing html tag. That last alternative is anchored
             // only at the end and needs no <, so "x/html>" counts. Otherwise the text must both
             // start with < and end with >.
             const bool html =
                 testOf(t, QStringLiteral("(^[ \\r\\n\\t]*<![^>]+>|^[ \\r\\n\\t]*<[ \\r\\n\\t]*html[^>]*>|"
                                          "^[ \\r\\n\\t]*<[ \\r\\n\\t]*script[^>]*>|"
                                          "[ \\r\\n\\t]*/[ \\r\\n\\t]*html[^>]*>[ \\r\\n\\t]*$)")) ||
                 (testOf(t, QStringLiteral("^[ \\r\\n\\t]*<")) && testOf(t, QStringLiteral(">[ \\r\\n\\t]*$")));
             return QString::number(html);
         }},
        {"sentences", [](const QString &t) { return MarkupScan::splitJapaneseSentences(t, false); },
         [](const QString &t) {
             // A mark goes after a run of 。！？, or after a run of ．. For ．, the character before it
             // must not be an ASCII or full-width digit. That character is part of $1, so "x．"
             // becomes "x．&_rr;" while "1．" stays as it is.
             return byPattern(t, QStringLiteral(u"([^0-9０-９][．]+|[。！？]+)"), QStringLiteral("$1&_rr;"));
         }},
        {"sentences and commas", [](const QString &t) { return MarkupScan::splitJapaneseSentences(t, true); },
         [](const QString &t) {
             // Same rule with ,，. added to the period run and 、 added to the 。 run. "1，" therefore
             // stays whole, while "a，" is split.
             return byPattern(t, QStringLiteral(u"([^0-9０-９][,，．]+|[。！？、]+)"), QStringLiteral("$1&_rr;"));
         }},
    };
    return all;
}

TEST(MarkupScan, TrickyInputsGiveWhatThePatternsGive)
{
    // Cases include unpaired surrogates and characters that case-ignoring matching may fold to k,
    // s or i: the Kelvin sign, long s, and dotted and dotless i. Whatever the pattern makes of
    // them, the hand scan must make the same.
    const char16_t *inputs[] = {
        u"",
        u"plain text",
        u"a\rb\nc\r\nd\n\re\r\r\n",
        u"<dd><DT><dD >< dd><ddd>",
        u"<br><BR/><br /><br\tclass=x><bR/ ><brx><br",
        u"< br>< \r\n/ \tP>< /p class=\"a\"></pre></p><p>",
        u"<tr><TR\nid=1><tra><tr <dd> x>",
        u"<br <dd> x>",
        u"<br a<b>c",
        u"<><a>b</a>< >\t<\t><x",
        u"<a href=\"x\"",
        u"&_rr;&_RR;&_Hl;&_hL;&_r;&__rr;&&_hl;",
        u"〈a〉《b》〔c〕〈〉〈x〈y〉《》〔〕〔z",
        u"〈a〔b〉 〔〔name〕 〈a\r\nb〉x〉",
        u"■ここでリターンキーを押すと拡張モジュールに登録■〉",
        u"■ここでリターンキーを押すと拡張モジュールに登録",
        u"\xD800<br>\xDC00〈a\xD800〉",
        u"〈http://a.jp/?q=<b>〉&_rr;\t\r\n",
        u"A B x1 \u30002 a\u3000\u3000",
        u"\u212A\u3000s",
        u"x \u017F",
        u"\u0130 i\u0131 I a",
        u"。。、，,1，１．x．\xD83D\xDE00，\xD800．、",
        u"x \r\n \r\n\t\r\n\r\ny\r\n\u3000\r\n",
        u" &_hl;&_rr; &_HL;&_RR;\r\n&_hl;&_rr;x&_hl; &_rr;",
        u"〈a〈b〉〈〈c〉〈d〈〉〈e〉〉《m《n》《》《p》〈x〈y〈z〉",
        u"〈\xD83D\xDE00〈\xD800〉〔a〔b〕〔〕〈a&_rr;b〉",
        u"</h1></H22 >< / th\r\n></h></th1></thx>< /h3\t><//h1>",
        u"<option>a<OPTION x>b<c<option value=1>d\r\ne<option\u0130ption x>y<\u0130ption x>z",
        u"\u0130 \u0131",
        u"<option x",
        u"<h2 </h2>x</h1><h3>y< th\n></th >z<h1 <h1 x>",
        u"〉&_rr; \r\n&_RR;〈abc〉&_rr;&_rr;〔〔n〕&_rr;\u3000&_rr;《》》&_rr;&_rr;〈〉〕&_rr;&_rr;〔x",
        u"x \r\n&_rr; &_rr;〔〔a〕&_rr; \r\n&_rr;y〔〔b〕&_rr;&_rr;〔〔c〕&_rr;〔〔〕&_rr; &_rr;〔〔d",
        u"Hi. There!! ok? Next..\r\nA,b, C",
        u"<title>a</title><title >b< / TITLE x>",
        u"<title x<title>t<title </title>",
        u"\r\n <html><body a><body>b</body></Body x>",
        u"<!x>",
        u"<!>",
        u" < script",
        u"x</ html >  ",
        u"x/html>",
        u"< / html y>\r\n",
    };
    for (const char16_t *input : inputs) {
        const QString text = QString::fromUtf16(input);
        for (const Scan &s : scans())
            EXPECT_EQ(s.scan(text), s.pattern(text)) << s.name << " on " << text.toStdString();
    }
}

TEST(MarkupScan, RandomMixesGiveWhatThePatternsGive)
{
    // Single characters and fragments of the tokens the patterns look for. Random joins form whole
    // tokens, near misses and tokens split across pieces.
    const char16_t *pieces[] = {
        u"<",
        u">",
        u"/",
        u" ",
        u"\t",
        u"\r",
        u"\n",
        u"\r\n",
        u"b",
        u"R",
        u"p",
        u"P",
        u"t",
        u"d",
        u"D",
        u"x",
        u"&",
        u"_",
        u"r",
        u"h",
        u"L",
        u";",
        u"&_rr;",
        u"&_hl;",
        u"<br",
        u"<dd>",
        u"<dt>",
        u"</p",
        u"<tr",
        u"〈",
        u"〉",
        u"《",
        u"》",
        u"〔",
        u"〕",
        u"あ",
        u"■",
        u"\u3000",
        u"。",
        u"！",
        u"、",
        u"，",
        u",",
        u"．",
        u"1",
        u"１",
        u"k",
        u"\u212A",
        u"\u017F",
        u"\xD83D\xDE00",
        u"\xD800",
        u"\xDC00",
        u"&_hl;&_rr;",
        u"〉&_rr;",
        u"&_rr;〈",
        u"〔〔",
        u"<option",
        u"</h1",
        u"</th",
        u"2",
        u"<h2",
        u"<th",
        u"■ここでリターンキーを押すと拡張モジュールに登録■",
        u"&_rr;",
        u"&_RR;",
        u"〔〔a〕",
        u".",
        u"!",
        u"?",
        u"A",
        u"Z",
        u"title",
        u"TiTle",
        u"body",
        u"html",
        u"<!",
        u"script",
        u"\u017Fcript",
        u"</",
        u"<title>",
        u"</title>",
        u"<body>",
        u"</body>",
        u"</html>",
    };
    // A fixed seed means every run builds the same 20,000 texts of 0 to 24 pieces, so a failure
    // repeats.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int k = length(random); k > 0; --k)
            text += QString::fromUtf16(pieces[piece(random)]);
        for (const Scan &s : scans()) {
            const QString expected = s.pattern(text);
            // ASSERT stops at the first mismatch rather than reporting thousands from one fault.
            ASSERT_EQ(s.scan(text), expected) << s.name << " on " << text.toStdString();
        }
    }
}

// Comments go one at a time, each search over the text the last removal left, so a "<!--" that a
// removal forms counts too.
TEST(MarkupScan, CommentRemovalMatchesRemovingOneCommentAtATime)
{
    // "<!" + "--" or "<" + "!--" can form an opener only when joined, and removing a comment can
    // bring such parts together.
    const char16_t *pieces[] = {u"<", u"!", u"-", u">", u"<!--", u"-->", u"x", u"<!", u"--"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 20);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int k = length(random); k > 0; --k)
            text += QString::fromUtf16(pieces[piece(random)]);
        QString expected = text;
        for (;;) {
            const qsizetype start = expected.indexOf(QLatin1String("<!--"));
            // The closer is searched from the opener's own start. "<!-->" therefore has its closer
            // at 2 and is removed whole, 2 + 3 - 0 = 5 characters.
            const qsizetype end = start < 0 ? -1 : expected.indexOf(QLatin1String("-->"), start);
            if (end < 0)
                break;
            expected.remove(start, end + 3 - start);
        }
        ASSERT_EQ(HtmlToMarkup::removeComments(text), expected) << text.toStdString();
    }
}

// Every hand scan over a page asks the page's budget as it goes: on a page whose work has ended
// (Esc, or its time spent) each gives up within a few thousand characters instead of running
// through a page of any size, and leaves the rest of the text as it was. The tests of a page
// (spaced words, its title, whether it is HTML) stop at the first thing they find.
TEST(MarkupScan, EveryScanEndsWithThePagesWork)
{
    // Each repeated piece holds something for every scan, and it is repeated 20,000 times inside
    // body tags. That leaves work far beyond the first few thousand characters.
    const QString page = QStringLiteral("<body>") +
                         QString::fromUtf16(u"a\n<br>x. A。b、c1．<dd><p>&_hl;&_rr;〈d〈e〉&_rr; &_rr;《f》&_rr;〔〔g〕&_rr;"
                                            u"<option v>o</h2>\t\r \r\n \r\n \r\n")
                             .repeated(20000) +
                         QStringLiteral("</body>");
    MatchBudget budget(0);
    // Spins until keepGoing reports false, so this budget has ended before any scan uses it.
    while (budget.keepGoing()) {
    }
    for (const Scan &s : scans()) {
        const std::string name = s.name;
        // These three stop at their first find, so their result on this page would be the same
        // with or without the budget.
        if (name == "spaced words" || name == "page title" || name == "html")
            continue;
        MatchBudget whole;
        const WorkStop wholeWork(whole);
        const QString full = s.scan(page);
        // A fresh budget that has not ended means full is the complete result for comparison.
        ASSERT_EQ(whole.ended(), MatchBudget::End::None) << name;
        const WorkStop endedWork(budget);
        // With endedWork alive, the result must differ from full, which shows the scan gave up
        // partway through the page.
        EXPECT_TRUE(s.scan(page) != full) << name;
    }
}

} // namespace
