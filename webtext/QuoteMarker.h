#pragma once

#include "platform/RegExp.h"

#include <QString>

#include <functional>

// Marks the quote blocks of a text whose lines quote with ">" or "＞" (one sign per level, each
// optionally followed by one space). The result is the read text: every line loses its quote signs,
// "<&&引N用" stands before the first line of a block of level N and "引N用&&>" after its last line.
// Nested blocks opening on one line are marked outer level first, closing on one line inner first;
// a block still open at the end of the text gets no end mark.
class QuoteMarker
{
public:
    // Called after each line is written out, with its number and the number of lines.
    using LineDone = std::function<void(qint32 line, qint32 lines)>;

    QString Mark_Quotes(const QString &text, const LineDone &lineDone = LineDone());

private:
    RegExp m_regex;
};
