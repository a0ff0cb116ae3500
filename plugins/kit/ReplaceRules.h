#pragma once

#include "platform/RegExp.h"

#include <QString>

// A rule file's replace rules applied in order to an article's text, every rule counting against
// the work budget of the page the text came from: thousands of rules end when the budget is spent
// or the user stops, the rules not reached leaving the text as it is. However the rules feed one
// another, the text grows past its own length by the growth bound of one replacement at most. The
// caller tells a stop (budget.stopped()) from a text that is only incomplete. `from(r)` and `to(r)`
// give rule r's pattern and replacement, r from 1 to `count`; `re` is set to ignore case and
// replace every match.
template <typename From, typename To>
QString applyReplaceRules(QString text, RegExp &re, MatchBudget &budget, qint32 count, From from, To to)
{
    re.setBudget(&budget);
    budget.setTextCap(text.size() + RegExp::kMaxReplaceGrowth);
    for (qint32 r = 1; r <= count && budget.keepGoing(); ++r) {
        re.Pattern = from(r);
        text = re.Replace(text, to(r));
    }
    re.setBudget(nullptr);
    return text;
}
