#include "plugins/kit/TemplateFill.h"

#include "platform/MatchBudget.h"

#include <QVarLengthArray>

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
    return fill(pattern, groups, nullptr);
}

QString TemplateFill::fill(const QString &pattern, const QStringList &groups, MatchBudget &budget)
{
    return fill(pattern, groups, &budget);
}

QString TemplateFill::fill(const QString &pattern, const QStringList &groups, MatchBudget *budget)
{
    // Each group named: where its name starts and ends in the template, and which group it is.
    struct Named {
        qsizetype at;
        qsizetype end;
        int group;
    };
    QVarLengthArray<Named, 8> named;
    const qsizetype available = qMin<qsizetype>(groups.size(), kMaxGroup);
    const qsizetype n = pattern.size();
    qsizetype size = n;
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
        named.append({i, i + length, group});
        size += groups.at(group - 1).size() - length;
        i += length - 1;
    }
    // A template that is one group alone shares that group's text: nothing more is kept.
    if (named.size() == 1 && named[0].at == 0 && named[0].end == n) {
        if (budget && !budget->keep(MatchBudget::kStringUnits))
            return QString();
        return groups.at(named[0].group - 1);
    }
    // Counted before it is made: a template naming a long group many times is never made whole.
    if (budget && !budget->keep(size + MatchBudget::kStringUnits))
        return QString();
    QString out;
    out.reserve(size);
    qsizetype copied = 0;
    for (const Named &name : named) {
        out += QStringView(pattern).mid(copied, name.at - copied);
        out += groups.at(name.group - 1);
        copied = name.end;
    }
    out += QStringView(pattern).mid(copied);
    return out;
}
