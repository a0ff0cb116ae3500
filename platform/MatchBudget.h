#pragma once

#include <QtGlobal>

// How long one pattern may work over one downloaded page. A page and a pattern both come from
// outside, and a pattern that backtracks badly can take minutes over a page that is only large;
// the budget ends such a search with what it found so far. It also lets pending events run while
// the search works, so keys are heard, and it ends the search when the user stops the downloads or
// the program is ending.
class MatchBudget
{
public:
    enum class End { None, OutOfTime, Stopped };

    // Starts now, by the program's clock.
    explicit MatchBudget(qint64 budgetMs);

    // Called at every place a match is tried from, so it is cheap most of the time. False once the
    // search has to end; it then stays false.
    bool keepGoing();
    End ended() const { return m_end; }

private:
    bool checkNow();

    static constexpr int kFirstTries = 16;

    qint64 m_deadline = 0;
    int m_tries = 0;
    quint64 m_generation = 0;
    qint64 m_lastCheck = 0;
    End m_end = End::None;
};
