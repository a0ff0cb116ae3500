/*
 * Gives real time until set() fixes the clock. From then on, now() and elapsedMs() return stored
 * values that only set() and advance() move, and reset() returns to real time.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace {

struct ClockState {
    bool fixed = false;
    QDateTime now;
    qint64 elapsed = 0;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

QElapsedTimer &realTimer()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

QDateTime Clock::now()
{
    return state().fixed ? state().now : QDateTime::currentDateTime();
}

qint64 Clock::elapsedMs()
{
    return state().fixed ? state().elapsed : realTimer().elapsed();
}

void Clock::set(const QDateTime &time)
{
    ClockState &s = state();
    // Only the first fixing takes the real elapsed count, so elapsed time never goes back; later
    // set() calls leave it where it stands.
    if (!s.fixed)
        s.elapsed = realTimer().elapsed();
    s.fixed = true;
    s.now = time;
}

void Clock::advance(qint64 ms)
{
    ClockState &s = state();
    if (!s.fixed)
        set(QDateTime::currentDateTime());
    s.now = s.now.addMSecs(ms);
    s.elapsed += ms;
}

void Clock::reset()
{
    state() = ClockState();
}
