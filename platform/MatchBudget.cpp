/*
 * Keeps one page's time and the room for text copied out of it, and ends the work when the
 * deadline passes, the room runs out, or the downloads were stopped since the budget's generation.
 * Budgets made inside a OnePage scope share the page's time through two numbers on the application
 * object: the scope sets the time spent to zero, each budget's deadline is what is left of
 * kPageBudgetMs, and each destructor adds what it took. After the first steps, keepGoing looks at
 * the clock and keys at most once per coarse tick. The incomplete notice goes to ScanNotice once
 * per budget.
 */
#include "platform/MatchBudget.h"

#include "platform/AppWide.h"
#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/EventYield.h"
#include "platform/ScanNotice.h"

#include <QtDebug>

#include <time.h>

qint64 MatchBudget::coarseMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // For example, 3 s and 250000000 ns give 3250 ms.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

// The page's work under way (MatchBudget::OnePage) and the time its budgets have taken so far, on
// the application object, as the plug-ins carry their own copies of this class.
constexpr const char *kPageOpen = "tolvanePageWorkOpen";
constexpr const char *kPageSpent = "tolvanePageWorkSpentMs";

} // namespace

// The outer scope's values are saved, so an inner scope can start its own page at zero and the
// outer page resumes as it was.
MatchBudget::OnePage::OnePage() : m_outerOpen(AppWide::number(kPageOpen)), m_outerSpent(AppWide::number(kPageSpent))
{
    AppWide::setNumber(kPageOpen, 1);
    AppWide::setNumber(kPageSpent, 0);
}

MatchBudget::OnePage::~OnePage()
{
    AppWide::setNumber(kPageOpen, m_outerOpen);
    AppWide::setNumber(kPageSpent, m_outerSpent);
}

MatchBudget::MatchBudget(qint64 budgetMs) : MatchBudget(budgetMs, DownloadCancel::generation()) {}

// A budget counts toward the page only when it has the page budget's length and a OnePage scope is
// open; any other length runs on its own.
MatchBudget::MatchBudget(qint64 budgetMs, quint64 generation)
    : m_budgetMs(budgetMs), m_onePage(budgetMs == kPageBudgetMs && AppWide::number(kPageOpen) != 0),
      m_generation(generation), m_lastCheck(coarseMs())
{
    start();
}

MatchBudget::~MatchBudget()
{
    if (m_onePage) {
        // Clipped to the deadline and at zero: begun at 1000 with a deadline of 3000 and destroyed
        // at 4000, it adds 2000, not 3000.
        const qint64 taken = qMax<qint64>(qMin(Clock::elapsedMs(), m_deadline) - m_began, 0);
        AppWide::setNumber(kPageSpent, AppWide::number(kPageSpent) + quint64(taken));
    }
}

void MatchBudget::start()
{
    m_began = Clock::elapsedMs();
    const qint64 spent = m_onePage ? qint64(AppWide::number(kPageSpent)) : 0;
    // With 3200 of 5000 ms spent, the deadline is 1800 ms away; with more than 5000 spent, it is
    // now.
    m_deadline = m_began + qMax<qint64>(m_budgetMs - spent, 0);
}

void MatchBudget::beginNow()
{
    // Once a step or keep has run, the start stays put, so time already used still counts.
    if (!m_worked && m_end == End::None)
        start();
}

bool MatchBudget::keepGoing(qint64 nowMs)
{
    m_worked = true;
    if (m_end != End::None)
        return false;
    // The first steps are always taken, so what a page holds before a hard part is found whatever
    // happens meanwhile.
    if (m_steps < kFirstSteps) {
        ++m_steps;
        return true;
    }
    // Within one coarse tick no real check is made, so millions of calls cost one comparison each.
    if (nowMs == m_lastCheck)
        return true;
    m_lastCheck = nowMs;
    return checkNow();
}

bool MatchBudget::checkNow()
{
    const auto stopped = [this] { return DownloadCancel::stoppedSince(m_generation); };
    // Events only run while the work would go on, and a key heard then may stop it, so the stop is
    // read again below.
    if (!stopped() && Clock::elapsedMs() < m_deadline)
        yieldToEventsThrottled();
    if (stopped()) {
        m_end = End::Stopped;
    } else if (Clock::elapsedMs() >= m_deadline) {
        m_end = End::OutOfTime;
        qWarning().noquote() << "The work on one page ran out of time; what was found so far is kept";
        noteIncomplete();
    }
    return m_end == End::None;
}

qint64 MatchBudget::msLeft() const
{
    return m_end == End::None ? qMax<qint64>(m_deadline - Clock::elapsedMs(), 0) : 0;
}

bool MatchBudget::stopHeard()
{
    const qint64 now = coarseMs();
    // Unlike checkNow this ignores the deadline and may turn OutOfTime or OutOfRoom into Stopped.
    if (m_end != End::Stopped && now != m_lastStopLook) {
        m_lastStopLook = now;
        yieldToEventsThrottled();
        if (DownloadCancel::stoppedSince(m_generation))
            m_end = End::Stopped;
    }
    return stopped();
}

void MatchBudget::capFrom(qsizetype textSize)
{
    if (m_textCap < 0)
        m_textCap = textSize + kMaxTextGrowth;
}

qsizetype MatchBudget::keptRoom() const
{
    return m_full ? 0 : (m_textCap >= 0 ? m_textCap : kMaxTextGrowth) - m_kept;
}

void MatchBudget::release(qsizetype units)
{
    // Clamped at zero, so letting go of more than was kept gives no extra room.
    m_kept = qMax<qsizetype>(m_kept - units, 0);
}

bool MatchBudget::keep(qsizetype units, qsizetype leaving)
{
    m_worked = true;
    if (units + leaving <= keptRoom()) {
        m_kept += units;
        return true;
    }
    // With 100 left, keep(60, 50) fails but does not fill the budget, so a later keep(30) still
    // succeeds.
    if (units > keptRoom())
        m_full = true;
    // A time-out or stop already recorded is not overwritten.
    if (m_end == End::None)
        m_end = End::OutOfRoom;
    if (!m_roomSpent) {
        m_roomSpent = true;
        qWarning().noquote() << "The work on one page kept all the text it may; what was found so far is kept";
        noteIncomplete();
    }
    return false;
}

void MatchBudget::noteLimit(const QString &pattern, qsizetype textSize, const char *what)
{
    m_limited = true;
    noteIncomplete();
    if (m_logged.contains(pattern))
        return;
    m_logged.insert(pattern);
    qWarning().noquote() << "A pattern" << what << "over a text of" << textSize
                         << "characters; what it found so far is kept:" << pattern;
}

void MatchBudget::noteIncomplete()
{
    if (m_told)
        return;
    m_told = true;
    ScanNotice::noteIncomplete();
}
