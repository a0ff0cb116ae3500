#include "platform/MatchBudget.h"

#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/EventYield.h"

#include <time.h>

namespace {

// The coarse clock costs a few nanoseconds and moves every few milliseconds: often enough to look
// at the budget and the keys, rarely enough that a search trying millions of places pays nothing.
qint64 coarseMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

MatchBudget::MatchBudget(qint64 budgetMs)
    : m_deadline(Clock::elapsedMs() + budgetMs), m_generation(DownloadCancel::generation()), m_lastCheck(coarseMs())
{}

bool MatchBudget::keepGoing()
{
    if (m_end != End::None)
        return false;
    // The first few places are always tried, so what a page holds before a hard part is found
    // whatever else happens meanwhile.
    if (m_tries < kFirstTries) {
        ++m_tries;
        return true;
    }
    const qint64 now = coarseMs();
    if (now == m_lastCheck)
        return true;
    m_lastCheck = now;
    return checkNow();
}

bool MatchBudget::checkNow()
{
    const auto stopped = [this] { return DownloadCancel::refusing() || DownloadCancel::generation() != m_generation; };
    if (!stopped() && Clock::elapsedMs() < m_deadline)
        yieldToEventsThrottled();
    if (stopped())
        m_end = End::Stopped;
    else if (Clock::elapsedMs() >= m_deadline)
        m_end = End::OutOfTime;
    return m_end == End::None;
}
