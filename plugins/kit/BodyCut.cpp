#include "plugins/kit/BodyCut.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Appends CR LF and text[from, to) to `out` a piece at a time, asking `keepGoing` before each: a
// cut of tens of megabytes is a copy long enough for a key to wait on. False once it says no, with
// what was copied before kept.
bool appendLineAndText(QString &out, const QString &text, qsizetype from, qsizetype to,
                       const BodyCut::KeepGoing &keepGoing)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    // Room made once for a first cut; later ones grow the text as appending does.
    if (out.isEmpty())
        out.reserve(kLineEnd.size() + (to - from));
    out += kLineEnd;
    for (qsizetype at = from; at < to; at += kPiece) {
        if (keepGoing && !keepGoing())
            return false;
        out.append(QStringView(text).mid(at, qMin(kPiece, to - at)));
    }
    return true;
}

} // namespace

QString BodyCut::cut(const QString &text, const QList<Pair> &pairs, NoPairs noPairs, const KeepGoing &keepGoing)
{
    if (pairs.isEmpty() && noPairs == NoPairs::TextAlone)
        return text;
    if (pairs.size() > 1)
        return cutPairs(text, pairs, keepGoing);
    QString cut;
    if (pairs.isEmpty()) {
        appendLineAndText(cut, text, 0, text.size(), keepGoing);
        return cut;
    }
    return cutOnePair(text, pairs.first(), keepGoing);
}

QString BodyCut::cutOnePair(const QString &text, const Pair &pair, const KeepGoing &keepGoing)
{
    const qsizetype p = pair.start.isEmpty() ? -1 : text.indexOf(pair.start, 0, Qt::CaseSensitive);
    const qsizetype from = p >= 0 ? p + pair.start.size() : 0;
    const qsizetype q = pair.end.isEmpty() ? -1 : text.indexOf(pair.end, from, Qt::CaseSensitive);
    const qsizetype to = q >= 0 ? q : text.size();
    QString cut;
    if (from < to)
        appendLineAndText(cut, text, from, to, keepGoing);
    return cut;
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
            if (!appendLineAndText(result, text, pos, q, keepGoing))
                break;
            pos = q;
        }
    }
    return result;
}
