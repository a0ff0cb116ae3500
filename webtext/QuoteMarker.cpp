#include "webtext/QuoteMarker.h"

#include "platform/ScanPace.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The deepest level marked: a line's kind holds quote depths of one or two digits, and a deeper one
// (a page of ">" a replace rule made thousands long) would give the line a kind no voice speaks and
// leave its marks in what is read. Signs past it are taken off the line all the same.
constexpr qint32 kDeepestQuote = 99;

bool isQuoteSign(QChar c)
{
    return c == u'>' || c == u'\uFF1E';
}

// What may stand between a line's first quote sign and its text.
bool isQuoteBlank(QChar c)
{
    return isQuoteSign(c) || c == u' ' || c == u'\u3000' || c == u'\t';
}

// What one quoting line holds while the text is marked, in the units MatchBudget::keep counts.
constexpr qsizetype kQuoteUnits = 48;

// How many times the level-by-level removal takes a sign (and one space after it) off this line.
qint32 quoteLevels(QStringView line, qsizetype &signsEnd)
{
    qint32 levels = 0;
    qsizetype i = 0;
    while (i < line.size() && isQuoteSign(line.at(i))) {
        ++levels;
        ++i;
        if (i < line.size() && line.at(i) == u' ')
            ++i;
    }
    signsEnd = i;
    return std::min(levels, kDeepestQuote);
}

} // namespace

// Level by level, a block opens at the first line with text after its signs in a run of lines that
// still begin with a sign, and closes at the end of that run. The runs of level N + 1 lie inside
// those of level N, so each level only looks at the lines that still quote: the work grows with the
// number of quote signs, not with lines times levels. Only the quoting lines are held, each with
// what it is given: a text of millions of other lines holds nothing for them.
QString QuoteMarker::Mark_Quotes(const QString &text, const LineDone &lineDone)
{
    if (text.isEmpty())
        return QString();
    const QStringView all(text);
    const QStringView crlf(u"\r\n");
    const bool endsWithLineBreak = text.endsWith(crlf);
    struct Quote {
        qint32 line = 0;
        qint32 level = 0;
        qsizetype signsEnd = 0;
        bool hasText = false;
        QString prefix;
        QString suffix;
    };
    std::vector<Quote> quotes;
    ScanPace pace;
    qint32 lines = 0;
    for (qsizetype from = 0; from >= 0 && pace.step(); ++lines) {
        const qsizetype end = all.indexOf(crlf, from);
        const QStringView line = all.mid(from, (end < 0 ? all.size() : end) - from);
        qsizetype signsEnd = 0;
        if (const qint32 level = quoteLevels(line, signsEnd); level > 0) {
            qsizetype rest = 1;
            while (rest < line.size() && isQuoteBlank(line[rest]))
                ++rest;
            if (!pace.hold(kQuoteUnits))
                break;
            // Text after the signs, up to a line feed, which a line of a text not yet normalized may hold.
            const bool hasText = rest < line.size() && line[rest] != u'\n';
            quotes.push_back(Quote{lines + 1, level, signsEnd, hasText, QString(), QString()});
        }
        pace.step(line.size());
        from = end < 0 ? -1 : end + crlf.size();
    }
    if (pace.ended())
        return QString();

    // Runs of quoting lines, as first and last index into `quotes`.
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype q = 0; q < qsizetype(quotes.size()); ++q) {
        if (!runs.isEmpty() && quotes[size_t(runs.last().second)].line == quotes[size_t(q)].line - 1)
            runs.last().second = q;
        else
            runs.append({q, q});
    }
    for (qint32 level = 1; !runs.isEmpty(); ++level) {
        const QString number = QString::number(level);
        QList<std::pair<qsizetype, qsizetype>> inner;
        for (const auto &[first, last] : std::as_const(runs)) {
            bool open = false;
            for (qsizetype q = first; q <= last; ++q) {
                Quote &quote = quotes[size_t(q)];
                if (!open && quote.hasText) {
                    quote.prefix += QStringLiteral("<&&\u5F15") + number + QStringLiteral("\u7528");
                    open = true;
                }
                if (quote.level > level) {
                    if (!inner.isEmpty() && quotes[size_t(inner.last().second)].line == quote.line - 1)
                        inner.last().second = q;
                    else
                        inner.append({q, q});
                }
            }
            if (open && quotes[size_t(last)].line < lines)
                quotes[size_t(last)].suffix.prepend(QStringLiteral("\u5F15") + number + QStringLiteral("\u7528&&>"));
            if (!pace.step(last - first + 1))
                return QString();
        }
        runs = std::move(inner);
    }

    QString out;
    out.reserve(text.size() + 2);
    size_t next = 0;
    qint32 reported = -1;
    qint32 j = 1;
    for (qsizetype from = 0; from >= 0; ++j) {
        const qsizetype end = all.indexOf(crlf, from);
        const QStringView line = all.mid(from, (end < 0 ? all.size() : end) - from);
        if (next < quotes.size() && quotes[next].line == j) {
            const Quote &quote = quotes[next++];
            out += quote.prefix;
            out += line.mid(quote.signsEnd);
            out += quote.suffix;
        } else {
            out += line;
        }
        out += crlf;
        // The progress is told as it changes, not once for each of millions of lines.
        if (const qint32 percent = qint32(qint64(j) * 100 / lines); lineDone && percent != reported) {
            reported = percent;
            lineDone(j, lines);
        }
        if (!pace.step(line.size() + 1))
            return QString();
        from = end < 0 ? -1 : end + crlf.size();
    }
    if (endsWithLineBreak)
        out.chop(2);

    m_regex.Pattern = QStringLiteral("&_rr;(\u5F15[0-9]{1,2}\u7528&&>)");
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    return m_regex.Replace(out, QStringLiteral("$1&_rr;"));
}
