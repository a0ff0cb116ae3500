#pragma once

#include <QString>

// Trimming that keeps the full-width space: in article text it counts as text, and QString::trimmed
// would take it off.
namespace TextTrim {

template <typename IsBlank> QString trimWhere(const QString &text, IsBlank isBlank)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Half-width spaces off both ends.
inline QString trimSpaces(const QString &text)
{
    return trimWhere(text, [](QChar c) { return c == u' '; });
}

// The blanks of HTML and of plain text: half-width space, tab and line breaks.
inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Spaces, tabs and line breaks off both ends.
inline QString trimBlanks(const QString &text)
{
    return trimWhere(text, isBlank);
}

} // namespace TextTrim
