#pragma once

#include <QList>
#include <QString>

#include <functional>

// Cuts an article body out of a page by a rule file's start and end markers. Every search is
// case-sensitive and finds the first occurrence at or after its position.
class BodyCut
{
public:
    struct Pair {
        QString start;
        QString end;
    };

    // What a page with no pair gives: CR LF and the whole text, or (for the site source) the text alone.
    enum class NoPairs { LineEndFirst, TextAlone };

    // With no pair: the whole text, as `noPairs` says. With one pair: CR LF and the text between the start
    // marker (or the top, when it is missing or empty) and the end marker (or the end, when it is
    // missing or empty). With several: CR LF and the cut of each pair found, each pair searched from
    // where the one before it ended. "" when nothing was cut. `keepGoing`, when given, is asked
    // between pairs (a rule file may hold thousands, each searched over a large page) and between
    // pieces of what is copied; once it says no, the pairs not reached cut nothing, and a cut it
    // stops half-way keeps what was copied before (the page's time spent keeps what was found; a
    // caller stopped gives the page up). The whole text alone, a copy of nothing, is not asked.
    using KeepGoing = std::function<bool()>;
    static QString cut(const QString &text, const QList<Pair> &pairs, NoPairs noPairs = NoPairs::LineEndFirst,
                       const KeepGoing &keepGoing = {});

private:
    static QString cutOnePair(const QString &text, const Pair &pair, const KeepGoing &keepGoing);
    static QString cutPairs(const QString &text, const QList<Pair> &pairs, const KeepGoing &keepGoing);
};
