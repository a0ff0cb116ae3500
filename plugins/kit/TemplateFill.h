#pragma once

#include <QString>
#include <QStringList>

class MatchBudget;

// Builds an item's URL, title or date from a rule file's template and one match of its item
// pattern. "$1" to "$30" stand for the match's groups. The template is read once from left to
// right: each "$" takes the longest number that names an existing group ("$12" is group 12 when the
// pattern has twelve groups, else group 1 followed by "2"), and the text put in is never read
// again, so a headline that itself holds "$1" stays as written. A reference to a group the pattern
// lacks, "$0" and a "$" without digits stay as typed.
class TemplateFill
{
public:
    static constexpr int kMaxGroup = 30;

    // `groups` holds every group of the pattern, group 1 first ("" for one that took no part).
    static QString fill(const QString &pattern, const QStringList &groups);
    // The same, kept from the page that `budget` covers (MatchBudget::keep): "" when the page's room
    // cannot hold it, and the budget is then full, so the caller keeps nothing more. A template
    // naming a long group many times is never made whole.
    static QString fill(const QString &pattern, const QStringList &groups, MatchBudget &budget);

private:
    static QString fill(const QString &pattern, const QStringList &groups, MatchBudget *budget);
};
