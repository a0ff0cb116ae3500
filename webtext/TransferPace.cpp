/*
 * Keeps byte totals by time, so that tooSlow() can tell how much arrived in the last window;
 * start() must come first, because it sets the start time and a zero sample.
 */
#include "webtext/TransferPace.h"

void TransferPace::start(qint64 nowMs)
{
    m_start = nowMs;
    m_samples = {Sample{nowMs, 0}};
}

void TransferPace::record(qint64 nowMs, qint64 totalBytes)
{
    if (!m_samples.isEmpty() && m_samples.last().ms == nowMs)
        m_samples.last().bytes = totalBytes;
    else
        m_samples.append(Sample{nowMs, totalBytes});
    // Only the last sample at or before the window's start is needed of the older ones.
    while (m_samples.size() > 1 && m_samples.at(1).ms <= nowMs - kWindowMs)
        m_samples.removeFirst();
}

bool TransferPace::tooSlow(qint64 nowMs) const
{
    if (nowMs - m_start < kLimitMs || m_samples.isEmpty())
        return false;
    const qint64 windowStart = nowMs - kWindowMs;
    // This is the total at the last sample at or before the window's start. At 70000 ms with
    // samples at 59000 and 65000, the 59000 one is used, and fewer than 10240 bytes since then is
    // too slow.
    qint64 before = m_samples.first().bytes;
    for (const Sample &s : m_samples) {
        if (s.ms > windowStart)
            break;
        before = s.bytes;
    }
    return m_samples.last().bytes - before < kTrickleBytes;
}
