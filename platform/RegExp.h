#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MatchBudget;
class PcrePattern;
class PcreScan;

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

    RegExp();
    ~RegExp();
    RegExp(const RegExp &other);
    RegExp &operator=(const RegExp &other);

    bool IsValid();
    bool Test(const QString &text);
    QString Replace(const QString &text, const QString &replacement);
    QList<RegExpMatch> Execute(const QString &text);
    // The first `limit` matches at most: a pattern that matches nearly everywhere on a huge text
    // would otherwise hold every match at once.
    QList<RegExpMatch> Execute(const QString &text, qsizetype limit);

    // For patterns and pages that both come from outside: from here on the calls share a budget of
    // `budgetMs` (of the program's clock), let events run as they work, and end early, keeping what
    // they found, when the budget is spent or the user stops the downloads. Running out of time is
    // logged once. Each pattern run over a page starts a budget of its own.
    void startBudget(qint64 budgetMs);
    // Back to matching without a budget.
    void endBudget();
    // Whether a call since startBudget ended early.
    bool cutShort() const;
    // What one pattern may take over one page.
    static constexpr qint64 kPageBudgetMs = 5000;
    // How far past the text's own length Replace lets its result grow ($` and $' copy the text).
    static constexpr qsizetype kMaxReplaceGrowth = 32 * 1024 * 1024;

    // The pattern in the syntax PCRE2 understands.
    static QString translatePattern(const QString &pattern);

private:
    const PcrePattern &compiled();
    // The search over `subject` (the caller's text, or a clean copy of it); null when the budget
    // is already spent.
    std::unique_ptr<PcreScan> scan(const QString &subject);
    void noteEnd(qsizetype textSize);

    std::shared_ptr<const PcrePattern> m_compiled;
    QString m_compiledPattern;
    bool m_compiledIgnoreCase = false;
    std::unique_ptr<MatchBudget> m_budget;
    bool m_logged = false;
};

// One pattern over one downloaded page: a budget of RegExp::kPageBudgetMs from here to the end of
// the scope.
class PageBudget
{
public:
    explicit PageBudget(RegExp &re) : m_re(re) { m_re.startBudget(RegExp::kPageBudgetMs); }
    ~PageBudget() { m_re.endBudget(); }
    PageBudget(const PageBudget &) = delete;
    PageBudget &operator=(const PageBudget &) = delete;

private:
    RegExp &m_re;
};
