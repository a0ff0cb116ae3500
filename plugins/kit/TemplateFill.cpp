#include "plugins/kit/TemplateFill.h"

namespace {

int digitAt(const QString &text, qsizetype i)
{
    if (i >= text.size())
        return -1;
    const QChar c = text.at(i);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

} // namespace

QString TemplateFill::fill(const QString &pattern, const QStringList &groups)
{
    const qsizetype available = qMin<qsizetype>(groups.size(), kMaxGroup);
    QString out;
    out.reserve(pattern.size());
    const qsizetype n = pattern.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (pattern.at(i) != u'$')
            continue;
        const int first = digitAt(pattern, i + 1);
        if (first < 1)
            continue;
        const int second = digitAt(pattern, i + 2);
        const int both = second >= 0 ? first * 10 + second : -1;
        int group = 0;
        qsizetype length = 0;
        if (both >= 1 && both <= available) {
            group = both;
            length = 3;
        } else if (first <= available) {
            group = first;
            length = 2;
        } else {
            continue;
        }
        out += QStringView(pattern).mid(copied, i - copied);
        out += groups.at(group - 1);
        i += length - 1;
        copied = i + 1;
    }
    out += QStringView(pattern).mid(copied);
    return out;
}
