/*
 * Implements BodyCut::cut. The number of marker pairs picks one of three ways: the whole text, one
 * lenient pair, or a chain of pairs each searched after the last. Every piece kept is led by CR
 * LF.
 */
#include "plugins/ns_tarn4/BodyCut.h"

#include "webtext/CModuleParam4.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString BodyCut::cut(const QString &text, const CModuleParam4 &param)
{
    const qint16 pairs = param.Get_BodyNum();
    if (pairs <= 0)
        return kLineEnd + text;
    if (pairs == 1)
        return cutOnePair(text, param.Get_BodyStart(1), param.Get_BodyEnd(1));
    return cutPairs(text, param);
}

QString BodyCut::cutOnePair(const QString &text, const QString &start, const QString &end)
{
    const qsizetype p = text.indexOf(start, 0, Qt::CaseSensitive);
    // A missing or empty start marker counts from the top. For "abXcdY" with "X" and "Y", from is
    // 3, q is 5, and the result is CR LF "cd".
    const qsizetype from = !start.isEmpty() && p >= 0 ? p + start.size() : 0;
    const qsizetype q = end.isEmpty() ? -1 : text.indexOf(end, from, Qt::CaseSensitive);
    const qsizetype to = q >= 0 ? q : text.size();
    // An end marker right after the start, or no text at all, gives "".
    if (from >= to)
        return QString();
    return kLineEnd + text.mid(from, to - from);
}

QString BodyCut::cutPairs(const QString &text, const CModuleParam4 &param)
{
    QString result;
    qsizetype pos = 0;
    const qint16 pairs = param.Get_BodyNum();
    for (qint16 i = 1; i <= pairs; ++i) {
        const QString start = param.Get_BodyStart(i);
        const qsizetype p = text.indexOf(start, pos, Qt::CaseSensitive);
        if (p < 0)
            continue;
        pos = p + start.size();
        const qsizetype q = text.indexOf(param.Get_BodyEnd(i), pos, Qt::CaseSensitive);
        // An end marker found right at pos gives no text and leaves pos after the start marker. A
        // missing end marker also keeps pos there, so the next pair searches on from it.
        if (q > pos) {
            result += kLineEnd + text.mid(pos, q - pos);
            pos = q;
        }
    }
    return result;
}
