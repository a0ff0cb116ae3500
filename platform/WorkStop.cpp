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

WorkStop::~WorkStop()
{
    t_innermost = m_outer;
}

bool WorkStop::stopped() const
{
    if (m_stopped)
        return true;
    const qint64 now = MatchBudget::coarseMs();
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
