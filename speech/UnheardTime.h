#pragma once

#include <QtGlobal>

// How long audio has waited with nothing heard since the last sound, added up across utterances
// and the stops between them: a key that cuts a text short before it is heard does not start the
// count again. A pause with nothing waiting that ends in more audio within a moment is the next
// text on its way and counts; a longer one is the listener's, and does not. Times in microseconds.
class UnheardTime
{
public:
    // The state at `nowUs`: whether audio waits to be heard, and whether any was heard since the last
    // look. Returns the time waited unheard.
    qint64 update(qint64 nowUs, bool waits, bool heard)
    {
        if (m_pausedAtUs >= 0 && nowUs - m_pausedAtUs > kPauseUs) {
            m_foldedUs += m_pausedAtUs - m_sinceUs;
            m_sinceUs = -1;
            m_pausedAtUs = -1;
        } else if (m_pausedAtUs >= 0 && waits) {
            m_pausedAtUs = -1;
        }
        if (heard) {
            m_foldedUs = 0;
            m_sinceUs = waits ? nowUs : -1;
            m_pausedAtUs = -1;
        } else if (waits && m_sinceUs < 0) {
            m_sinceUs = nowUs;
        } else if (!waits && m_sinceUs >= 0 && m_pausedAtUs < 0) {
            m_pausedAtUs = nowUs;
        }
        return m_foldedUs + (m_sinceUs < 0 ? 0 : (m_pausedAtUs >= 0 ? m_pausedAtUs : nowUs) - m_sinceUs);
    }
    // Counts afresh from `nowUs` (a new connection has its own time to be heard in).
    void restart(qint64 nowUs)
    {
        m_foldedUs = 0;
        m_sinceUs = m_sinceUs >= 0 && m_pausedAtUs < 0 ? nowUs : -1;
        m_pausedAtUs = -1;
    }

private:
    // Between an utterance passed by unheard and the next, the time a new text takes to be made.
    static constexpr qint64 kPauseUs = 1000000;

    // Waited before m_sinceUs; since then (-1: nothing waits) it waits still, or waited until
    // m_pausedAtUs (-1: it waits now).
    qint64 m_foldedUs = 0;
    qint64 m_sinceUs = -1;
    qint64 m_pausedAtUs = -1;
};
