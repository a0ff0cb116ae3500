#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// One match as the script regular-expression object reports it. FirstIndex counts UTF-16 units
// from 0; a group that took no part in the match gives "".
struct RegExpMatch {
    int FirstIndex = 0;
    int Length = 0;
    QString Value;
    QStringList SubMatches;
};

// Regular expressions that behave like the Windows script object: "$" matches only at the very end
// of the text, "\uXXXX" names a character, and replacements understand $1..$99, $&, $`, $' and $$.
// Set Pattern and the flags, then call Test, Replace or Execute; the pattern is compiled on first use.
// A pattern that does not compile matches nothing, and Replace then returns the text unchanged.
class RegExp
{
public:
    QString Pattern;
    bool Global = false;
    bool IgnoreCase = false;

    bool IsValid();
    bool Test(const QString &text);
    QString Replace(const QString &text, const QString &replacement);
    QList<RegExpMatch> Execute(const QString &text);
    // The first `limit` matches at most: a pattern that matches nearly everywhere on a huge text
    // would otherwise hold every match at once.
    QList<RegExpMatch> Execute(const QString &text, qsizetype limit);

    // The pattern in the syntax QRegularExpression understands.
    static QString translatePattern(const QString &pattern);

private:
    const QRegularExpression &compiled();
    QList<QRegularExpressionMatch> matches(const QString &text, qsizetype limit = -1);

    QRegularExpression m_regex;
    QString m_compiledPattern;
    bool m_compiledIgnoreCase = false;
    bool m_compiledOnce = false;
};
