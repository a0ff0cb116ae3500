/*
 * Keeps a per-thread chain of nested scopes: each constructor puts itself over the innermost one
 * and takes its generation, so a stop since the outermost began reaches every inner scope. The
 * static calls ask the innermost scope, and a budget is found as the lent one, else the outer
 * scope's, else the outermost's own, made on first request.
 */
#include "platform/WorkStop.h"

#include "platform/DownloadCancel.h"
#include "platform/MatchBudget.h"

namespace {

thread_local WorkStop *t_innermost = nullptr;

} // namespace

WorkStop::WorkStop()
    : m_generation(t_innermost ? t_innermost->m_generation : DownloadCancel::generation()), m_outer(t_innermost)
{
    t_innermost = this;
}

WorkStop::WorkStop(MatchBudget &budget) : WorkStop()
{
    m_lent = &budget;
}

WorkStop::~WorkStop()
{
    // Scopes must end in reverse order on the thread that made them, or the chain points at a dead
    // scope.
    t_innermost = m_outer;
}

bool WorkStop::stopped() const
{
    if (m_stopped)
        return true;
    const qint64 now = MatchBudget::coarseMs();
    // Within one coarse millisecond the last answer stands, and once true it never turns back.
    if (now == m_lastLook)
        return false;
    m_lastLook = now;
    m_stopped = DownloadCancel::stoppedSince(m_generation);
    return m_stopped;
}

bool WorkStop::heard()
{
    return t_innermost && t_innermost->stopped();
}

MatchBudget *WorkStop::budget()
{
    return t_innermost ? t_innermost->pageBudget() : nullptr;
}

void WorkStop::pageIn()
{
    if (MatchBudget *b = budget())
        b->beginNow();
}

MatchBudget *WorkStop::pageBudget()
{
    if (m_lent)
        return m_lent;
    if (m_outer)
        return m_outer->pageBudget();
    if (!m_own)
        m_own = std::make_unique<MatchBudget>(MatchBudget::kPageBudgetMs, m_generation);
    return m_own.get();
}

void WorkStop::nextPage()
{
    if (m_lent)
        return;
    if (m_outer)
        m_outer->nextPage();
    else
        m_own.reset();
}
