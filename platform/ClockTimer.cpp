#include "platform/ClockTimer.h"

#include "platform/Clock.h"

#include <QList>
#include <QPointer>

#include <algorithm>

namespace {

QList<ClockTimer *> &liveTimers()
{
    static QList<ClockTimer *> timers;
    return timers;
}

} // namespace

ClockTimer::ClockTimer(int intervalMs, QObject *parent) : QObject(parent), m_interval(std::max(intervalMs, 1))
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5% late: a key's answer behind the double-press timer would wait
    // for it.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::check);
    liveTimers().append(this);
}

ClockTimer::~ClockTimer()
{
    liveTimers().removeAll(this);
}

void ClockTimer::setInterval(int ms)
{
    m_interval = std::max(ms, 1);
}

void ClockTimer::start()
{
    m_active = true;
    m_due = Clock::elapsedMs() + m_interval;
    arm(m_interval);
}

void ClockTimer::stop()
{
    m_active = false;
    m_timer.stop();
}

void ClockTimer::arm(qint64 delayMs)
{
    m_timer.start(int(std::clamp<qint64>(delayMs, 1, m_interval)));
}

void ClockTimer::check()
{
    if (!m_active)
        return;
    const qint64 now = Clock::elapsedMs();
    if (now < m_due) {
        // A fixed clock has not reached the time yet: look again later.
        arm(m_due - now);
        return;
    }
    m_due = now + m_interval;
    arm(m_interval);
    emit timeout();
}

void ClockTimer::fireDue()
{
    QList<QPointer<ClockTimer>> timers;
    for (ClockTimer *timer : liveTimers())
        timers.append(timer);
    // A handler may stop, start or delete other timers; each is looked at as it stands then.
    for (const QPointer<ClockTimer> &timer : timers) {
        if (timer && timer->m_active && Clock::elapsedMs() >= timer->m_due)
            timer->check();
    }
}
