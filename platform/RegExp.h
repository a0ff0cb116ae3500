#pragma once

#include "platform/MatchBudget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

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
    // Each match in turn, as a global Replace finds them, with no list of them held: `each(before,
    // match)` is given the text since the last match and the match, and answers whether to go on.
    // Returns where the text after the last match taken begins.
    qsizetype forEach(const QString &text, const std::function<bool(QStringView before, QStringView match)> &each);

    // For patterns and pages that both come from outside: from here on the calls count against
    // `budget` (not owned), let events run as they work, and end early, keeping what they found,
    // when the budget is spent or the user stops the downloads. Inside the work on a downloaded
    // page (WorkStop) a pattern given no budget counts against that page's. What Execute copies out of the text
    // counts against what the budget lets the page keep (MatchBudget::keep), and the copying hears
    // the keys and the time as the search does. A pattern stopped at the engine's limits, or a
    // replacement at its growth bound, is logged once and marks the budget's work as possibly
    // incomplete. Null goes back to matching without a budget.
    void setBudget(MatchBudget *budget);
    // The same with a budget of `budgetMs` of this object's own.
    void startBudget(qint64 budgetMs);
    void endBudget();
    // Whether the budget ended (out of time or room, or stopped) since it was set.
    bool cutShort() const;
    // The budget the calls count against now: the one set, or the page's; null for none.
    MatchBudget *budget() const;
    // What all the work on one page may take.
    static constexpr qint64 kPageBudgetMs = MatchBudget::kPageBudgetMs;
    // How far past the text's own length Replace lets its result grow ($` and $' copy the text).
    static constexpr qsizetype kMaxReplaceGrowth = MatchBudget::kMaxTextGrowth;

    // The pattern in the syntax PCRE2 understands.
    static QString translatePattern(const QString &pattern);

private:
    const PcrePattern &compiled();
    // The search over `subject` (the caller's text, or a clean copy of it) for at most `wanted`
    // matches (all when negative); null when the budget is already spent.
    std::unique_ptr<PcreScan> scan(const QString &subject, qsizetype wanted);
    void noteEnd(const PcreScan *scan, qsizetype textSize);
    // `text` as the engine may take it (withoutLoneSurrogates).
    QString cleanSubject(const QString &text);

    std::shared_ptr<const PcrePattern> m_compiled;
    QString m_compiledPattern;
    bool m_compiledIgnoreCase = false;
    MatchBudget *m_budget = nullptr;
    std::unique_ptr<MatchBudget> m_ownBudget;
    // The last text found clean of lone surrogates under the budget set, held while it is set.
    QString m_lastClean;
};

// The budget of the work on one downloaded page (MatchBudget), lent for its scope to the pattern
// objects that work on the page: every pattern, replace rule and cut key of the page counts
// against it.
class PageBudget : public MatchBudget
{
public:
    explicit PageBudget(std::initializer_list<RegExp *> patterns = {}) : m_patterns(patterns)
    {
        for (RegExp *re : m_patterns)
            re->setBudget(this);
    }
    ~PageBudget()
    {
        for (RegExp *re : m_patterns)
            re->setBudget(nullptr);
    }
    PageBudget(const PageBudget &) = delete;
    PageBudget &operator=(const PageBudget &) = delete;

private:
    QList<RegExp *> m_patterns;
};
