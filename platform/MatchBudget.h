#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

// The work one downloaded page may take. A page and the rules run over it both come from outside:
// a pattern that backtracks badly, thousands of replace rules or cut keys can take minutes over a
// page that is only large. Every pattern, replace rule and cut key run over one page shares one
// budget, which ends the work with what it found so far. Between steps it lets pending events run,
// so keys are heard, and it ends the work when the user stops the downloads (Esc) or the program
// is ending. What the work keeps from the page is bounded as its time is: a pattern that captures
// the rest of the page at every place of it ends at the bound, not after gigabytes.
class MatchBudget
{
public:
    enum class End { None, OutOfTime, OutOfRoom, Stopped };

    // What all the work on one page may take, by the program's clock.
    static constexpr qint64 kPageBudgetMs = 5000;
    // How far past the page's own length the text made from it may grow: the replacements over it,
    // and what is kept of it (keep()).
    static constexpr qsizetype kMaxTextGrowth = 32 * 1024 * 1024;

    // Starts now.
    explicit MatchBudget(qint64 budgetMs = kPageBudgetMs);
    // The same for work that began when the download stops stood at `generation`
    // (DownloadCancel::generation()): a stop since then ends it.
    MatchBudget(qint64 budgetMs, quint64 generation);
    ~MatchBudget();
    MatchBudget(const MatchBudget &) = delete;
    MatchBudget &operator=(const MatchBudget &) = delete;

    // One page's work, from the key that asked for it to what the user hears (the source's work on
    // an article and the making of its lines): every page's budget made meanwhile, in the program or
    // in a plug-in, has only the time that those before it left. Scopes nest; an inner one stands
    // for its own page.
    class OnePage
    {
    public:
        OnePage();
        ~OnePage();
        OnePage(const OnePage &) = delete;
        OnePage &operator=(const OnePage &) = delete;

    private:
        quint64 m_outerOpen;
        quint64 m_outerSpent;
    };
    // The page is in: the budget's time begins now, unless the work on it has begun already. The
    // time the page took to come is no part of its work.
    void beginNow();

    // Called between steps, so it is cheap most of the time. False once the work has to end; it
    // then stays false.
    bool keepGoing() { return keepGoing(coarseMs()); }
    // The same with a reading of coarseMs() just taken.
    bool keepGoing(qint64 nowMs);
    End ended() const { return m_end; }
    // The time the work has left, in milliseconds (0 once it has ended or is spent).
    qint64 msLeft() const;
    // For work that goes on with what was found once the time is spent: whether the user stopped,
    // letting events run as keepGoing does. The time being spent leaves nothing unread there, so
    // it does not end the work, and a stop is heard after it too.
    bool stopHeard();
    bool stopped() const { return m_end == End::Stopped; }

    // A pattern stopped at the engine's own limits on this page, or a replacement at its growth
    // bound: what was found is kept, but may lack something. Logged once per pattern.
    void noteLimit(const QString &pattern, qsizetype textSize, const char *what);
    // Whether what the page gave may be incomplete: a limit was hit, the time ran out or the room.
    bool incomplete() const { return m_limited || m_roomSpent || m_end == End::OutOfTime; }

    // The longest text that replacements over the page may make, in characters; negative while
    // none is set. Set once from the page by the work that runs a chain of rules over it, so that
    // the chain grows the page by the growth bound at most once, not once a rule.
    void setTextCap(qsizetype cap) { m_textCap = cap; }
    qsizetype textCap() const { return m_textCap; }
    // Sets the cap from a page of `textSize` characters, unless it is set.
    void capFrom(qsizetype textSize);

    // What the work keeps from the page, text copied out of it (the groups of each match, the items
    // made from them), counts against the text cap (kMaxTextGrowth while none is set), in UTF-16
    // units with each string's own bookkeeping as kStringUnits more. keep() counts `units` more
    // unless that would leave less than `leaving` of the room: then the work ends out of room (said
    // as incomplete), and once even `units` alone did not fit, nothing more is kept (full()). A
    // search leaves kRoomForItems, so that what it found can still be made into items. Running out
    // of time leaves the room as it was.
    bool keep(qsizetype units, qsizetype leaving = 0);
    bool full() const { return m_full; }
    // What was kept and is let go again (a scan's table once the scan is done) gives its room back.
    void release(qsizetype units);
    // How much may still be kept.
    qsizetype keptRoom() const;
    // A string kept, beside its characters: its place in a list and the head of its block.
    static constexpr qsizetype kStringUnits = 28;
    static constexpr qsizetype kRoomForItems = kMaxTextGrowth / 4;

    // Real time in milliseconds from the coarse monotonic clock: a few nanoseconds a reading, and it
    // moves every few milliseconds, often enough to look at the budget and the keys, rarely enough
    // that work checking in millions of times pays nothing.
    static qint64 coarseMs();

private:
    bool checkNow();
    void noteIncomplete();
    // The time begins: the budget's own, or what the page's work has left.
    void start();

    static constexpr int kFirstSteps = 2;

    qint64 m_budgetMs = 0;
    qint64 m_began = 0;
    qint64 m_deadline = 0;
    // A page's budget inside OnePage: what it takes is the page's.
    bool m_onePage = false;
    bool m_worked = false;
    int m_steps = 0;
    quint64 m_generation = 0;
    qint64 m_lastCheck = 0;
    qint64 m_lastStopLook = -1;
    qsizetype m_textCap = -1;
    qsizetype m_kept = 0;
    bool m_roomSpent = false;
    bool m_full = false;
    End m_end = End::None;
    bool m_limited = false;
    bool m_told = false;
    QSet<QString> m_logged;
};
