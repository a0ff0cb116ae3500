#pragma once

#include <QString>

// The marks of the text an article is built from. A line split ends one spoken line; the headline
// mark makes its line a headline; the title block ends with the end-of-title mark. Links are
// "〈text〈target〉", mail "《text《address》", named anchors "〔text〔name〕"; a link or mail mark
// without text is "〈target〉" or "《address》".
namespace MessageMarkup
{

inline const QString lineSplit = QStringLiteral("&_rr;");
inline const QString headline = QStringLiteral("&_hl;");
inline const QString headerEnd = QStringLiteral("&header_end;");
inline const QString crlf = QStringLiteral("\r\n");
// The text that ends the link text of a feed-registration link.
inline const QString feedText = QStringLiteral(u"■ここでリターンキーを押すと拡張モジュールに登録■");

} // namespace MessageMarkup
