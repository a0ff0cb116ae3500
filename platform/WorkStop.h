#pragma once

#include <QtGlobal>

#include <memory>

class MatchBudget;

// The work on one downloaded page on this thread (a page turned into lines, a feed read, a list or
// an article cut out of a page): from the scope's start, Esc (a download stop request) or the end of
// the program ends it. Loops deep inside the work ask WorkStop::heard() where they yield and give up
// early; the code that opened the scope then fails as a stopped download does. Scopes nest: an inner
// scope is part of the work around it, so a stop since the outermost one began stops it too.
//
// The page's work has one budget (MatchBudget): every pattern and every scan run over its text inside
// the scope counts against it (RegExp, CHtmlTag2 and ScanPace take it from here), so none can be run
// over a page outside its time, its keys and its room. The budget is the one a scope is lent, or,
// for scopes that are lent none, the outermost scope's own, which starts when it is first asked for:
// once the page is in, not while it downloads.
class WorkStop
{
public:
    WorkStop();
    // The work of a page whose budget is `budget` (not owned), for the life of the scope.
    explicit WorkStop(MatchBudget &budget);
    ~WorkStop();
    WorkStop(const WorkStop &) = delete;
    WorkStop &operator=(const WorkStop &) = delete;

    // Whether a stop came since the outermost scope began. Cheap: looked up at most once a
    // millisecond.
    bool stopped() const;
    // The same for the innermost scope on this thread; false outside any scope.
    static bool heard();

    // The budget of the page the innermost scope on this thread works on; null outside any scope.
    static MatchBudget *budget();
    // The page the innermost scope waits for is in: its budget begins now (a budget lent before the
    // download included), so that decoding it counts and the download does not.
    static void pageIn();
    // Another page comes into this scope (a refresh followed, a frame): its work has a budget of its
    // own, begun when first asked for. For a scope lent a budget, nothing changes.
    void nextPage();

private:
    MatchBudget *pageBudget();

    quint64 m_generation = 0;
    mutable qint64 m_lastLook = -1;
    mutable bool m_stopped = false;
    WorkStop *m_outer = nullptr;
    MatchBudget *m_lent = nullptr;
    std::unique_ptr<MatchBudget> m_own;
};
