#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// Single passes over page and article text that stand in for patterns run over a whole body. A
// page goes through each of them thousands of times (once for each stretch between its anchors),
// and a pattern costs far more to set up and run than the scan itself. Each gives exactly what its
// pattern gives; the letters in the marks match in either case, as the patterns are run ignoring
// case.
namespace MarkupScan {

// Every "\r\n", lone "\r" and lone "\n" as "\r\n".
QString normalizeLineBreaks(const QString &text);

// The brackets of link, mail and anchor marks "〈〉《》〔〕", where a page's text holds them, as the
// look-alikes "＜＞≪≫［］": the marks are the program's own, and no page may make one.
QString withoutMarkBrackets(QString text);

// The text without line splits, headline marks and the link, mail and anchor brackets
// "〈〉《》〔〕".
QString removeMarks(const QString &text);

// What the English test weighs: the text without link, mail and anchor marks ("〈...〉" with any of
// the three openers and closers and no bracket inside), without the single brackets "〈〉《》",
// spaces, tabs and line breaks, line splits, headline marks and the feed-registration text.
QString englishTestRest(const QString &text);

// "<dd>" and "<dt>" as a blank line, then each br tag, p end tag and tr start tag (blanks allowed
// after "<" and after "/") as a line break.
QString lineBreakTags(const QString &text);

// The text without tags ("<", at least one character, ">") and tabs.
QString dropTagsAndTabs(const QString &text);

// The text without tabs, carriage returns and line feeds.
QString dropTabsAndBreaks(const QString &text);

// The text without tags ("<", at least one character, ">"), tabs, line breaks, line splits and
// headline marks.
QString dropTagsBreaksAndMarks(const QString &text);

// Whether two Latin letters (in either case) or two digits stand with only spaces (half or full
// width) between them.
bool hasSpacedWordsOrNumbers(const QString &text);

// Runs of two or more line breaks, each with the spaces, full-width spaces and tabs after it, as
// one blank line.
QString collapseBlankLines(const QString &text);

// Runs of two or more line breaks (with spaces, full-width spaces and tabs around each), begun
// where no such blank stands before them, as a blank line and a line split.
QString markBlankLines(const QString &text);

// Runs of headline marks followed by a line split, with the blanks and line breaks around them,
// begun where no blank or line break stands before them, as one blank line and the marks.
QString gatherHeadlines(const QString &text);

// The anchor marks "〔〔name〕" standing between line splits, pattern
// (?<![blank])([blank]*&_rr;){1,}(〔〔[^〕]+〕)(&_rr;[blank]*){1,} (blanks of either width), as a line
// break, a line split, the mark and a line split.
QString gatherAnchors(const QString &text);

// A line split after each run of ".!?" (with commas also ",") that a space, tab, line break or
// capital letter follows.
QString splitEnglishSentences(const QString &text, bool commas);

// A line split after each run of sentence ends ("。！？", with commas also "、") and after each run
// of full stops (with commas also of commas) that follows a character other than a digit.
QString splitJapaneseSentences(const QString &text, bool commas);

// Where the link, mail and anchor marks stand: "[〈《〔]x+" at most once, then "[〈《〔]x+[〉》〕]",
// x being any character but the six brackets. Each as its start and length, left to right.
QList<std::pair<qsizetype, qsizetype>> markSpans(const QString &text);

// Each mark "(open x+){0,1} open y+ close" (x neither bracket, y not the close) replaced by its
// last part y (`targets`) or by open, the x part (empty without it) and close.
QString rewriteMarks(const QString &text, QChar open, QChar close, bool targets);

// Where a link, mail or anchor mark ends ("〉》〕" and a line split) and, after nothing but blanks
// and line breaks, the next begins (a line split and "〈" or "《" with text up to the next bracket,
// or "〔〔"). Each as the end of the first mark, the start of the next and the length of the next
// mark's text so far ("〔〔" counts 2), left to right.
struct AdjacentMarks {
    qsizetype firstEnd;
    qsizetype nextStart;
    qsizetype nextLength;
};
QList<AdjacentMarks> adjacentMarks(const QString &text);

// Every heading and table-header end tag ("</h1>", "</th>"; blanks allowed around "/" and before
// ">", any letter case) as a blank line.
QString headingEnds(const QString &text);
// The end (past ">") of the heading or table-header end tag at i, or -1.
qsizetype headingEndAt(QStringView text, qsizetype i);

// The text without option start tags ("<option", at least one character, ">") and the text after
// each up to the next "<".
QString dropOptions(const QString &text);

} // namespace MarkupScan
