#include "webtext/QuoteMarker.h"

#include "platform/EventYield.h"
#include "platform/WorkStop.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The deepest level marked: a line's kind holds quote depths of one or two digits, and a deeper one
// (a page of ">" a replace rule made thousands long) would give the line a kind no voice speaks and
// leave its marks in what is read. Signs past it are taken off the line all the same.
constexpr qint32 kDeepestQuote = 99;

bool isQuoteSign(QChar c)
{
    return c == u'>' || c == u'\uFF1E';
}

// How many times the level-by-level removal takes a sign (and one space after it) off this line.
qint32 quoteLevels(const QString &line, qsizetype &signsEnd)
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
// number of quote signs, not with lines times levels.
QString QuoteMarker::Mark_Quotes(const QString &text, const LineDone &lineDone)
{
    if (text.isEmpty())
        return QString();
    const bool endsWithLineBreak = text.endsWith(QLatin1String("\r\n"));
    const QStringList lines = (QStringLiteral("\r\n") + text).split(QStringLiteral("\r\n"));
    const qint32 n = qint32(lines.size()) - 1;

    QList<qint32> levels(n + 1, 0);
    QList<qsizetype> signsEnd(n + 1, 0);
    QList<bool> hasText(n + 1, false);
    QStringList prefix(n + 1);
    QStringList suffix(n + 1);
    m_regex.Pattern = QStringLiteral("^[>\uFF1E]([>\uFF1E \u3000\\t]*)(.*)");
    m_regex.Global = false;
    m_regex.IgnoreCase = true;
    QList<std::pair<qint32, qint32>> runs;
    for (qint32 j = 0; j <= n; ++j) {
        levels[j] = quoteLevels(lines.at(j), signsEnd[j]);
        if (levels[j] == 0)
            continue;
        const QList<RegExpMatch> m = m_regex.Execute(lines.at(j));
        hasText[j] = !m.isEmpty() && !m.first().SubMatches.value(1).isEmpty();
        if (!runs.isEmpty() && runs.last().second == j - 1)
            runs.last().second = j;
        else
            runs.append({j, j});
    }

    for (qint32 level = 1; !runs.isEmpty(); ++level) {
        const QString number = QString::number(level);
        QList<std::pair<qint32, qint32>> inner;
        for (const auto &[first, last] : std::as_const(runs)) {
            bool open = false;
            for (qint32 j = first; j <= last; ++j) {
                if (!open && hasText[j]) {
                    prefix[j] += QStringLiteral("<&&\u5F15") + number + QStringLiteral("\u7528");
                    open = true;
                }
                if (levels[j] > level) {
                    if (!inner.isEmpty() && inner.last().second == j - 1)
                        inner.last().second = j;
                    else
                        inner.append({j, j});
                }
                yieldToEventsThrottled();
            }
            if (open && last < n)
                suffix[last].prepend(QStringLiteral("\u5F15") + number + QStringLiteral("\u7528&&>"));
        }
        runs = std::move(inner);
    }

    QString out;
    for (qint32 j = 1; j <= n; ++j) {
        out += prefix.at(j);
        out += QStringView(lines.at(j)).mid(signsEnd.at(j));
        out += suffix.at(j);
        out += QLatin1String("\r\n");
        if (lineDone)
            lineDone(j, n);
        if (WorkStop::heard())
            break;
        yieldToEventsThrottled();
    }
    if (endsWithLineBreak)
        out.chop(2);

    m_regex.Pattern = QStringLiteral("&_rr;(\u5F15[0-9]{1,2}\u7528&&>)");
    m_regex.Global = true;
    return m_regex.Replace(out, QStringLiteral("$1&_rr;"));
}
