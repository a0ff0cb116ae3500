#pragma once

#include <QString>

// Single passes over page and article text that stand in for patterns run over a whole body. A
// page goes through each of them thousands of times (once for each stretch between its anchors),
// and a pattern costs far more to set up and run than the scan itself. Each gives exactly what its
// pattern gives; the letters in the marks match in either case, as the patterns are run ignoring
// case.
namespace MarkupScan
{

// Every "\r\n", lone "\r" and lone "\n" as "\r\n".
QString normalizeLineBreaks(const QString &text);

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

} // namespace MarkupScan
