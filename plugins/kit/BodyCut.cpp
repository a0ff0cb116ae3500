#include "plugins/kit/BodyCut.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString BodyCut::cut(const QString &text, const QList<Pair> &pairs, NoPairs noPairs, const KeepGoing &keepGoing)
{
    if (pairs.isEmpty())
        return noPairs == NoPairs::LineEndFirst ? kLineEnd + text : text;
    if (pairs.size() == 1)
        return cutOnePair(text, pairs.first());
    return cutPairs(text, pairs, keepGoing);
}

QString BodyCut::cutOnePair(const QString &text, const Pair &pair)
{
    const qsizetype p = pair.start.isEmpty() ? -1 : text.indexOf(pair.start, 0, Qt::CaseSensitive);
    const qsizetype from = p >= 0 ? p + pair.start.size() : 0;
    const qsizetype q = pair.end.isEmpty() ? -1 : text.indexOf(pair.end, from, Qt::CaseSensitive);
    const qsizetype to = q >= 0 ? q : text.size();
    if (from >= to)
        return QString();
    return kLineEnd + text.mid(from, to - from);
}

QString BodyCut::cutPairs(const QString &text, const QList<Pair> &pairs, const KeepGoing &keepGoing)
{
    QString result;
    qsizetype pos = 0;
    for (const Pair &pair : pairs) {
        if (keepGoing && !keepGoing())
            break;
        const qsizetype p = text.indexOf(pair.start, pos, Qt::CaseSensitive);
        if (p < 0)
            continue;
        pos = p + pair.start.size();
        // An empty end marker is found right where the search starts, which cuts nothing.
        const qsizetype q = text.indexOf(pair.end, pos, Qt::CaseSensitive);
        if (q > pos) {
            result += kLineEnd + text.mid(pos, q - pos);
            pos = q;
        }
    }
    return result;
}
