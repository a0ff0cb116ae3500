#include "plugins/kit/ReuseWindow.h"

#include "plugins/kit/PluginClock.h"

namespace {

QDateTime cutDown(QDateTime time, ReuseWindow::Unit unit)
{
    const QTime t = time.time();
    time.setTime(unit == ReuseWindow::Unit::Minute ? QTime(t.hour(), t.minute()) : QTime(t.hour(), 0));
    return time;
}

} // namespace

QDateTime ReuseWindow::begin()
{
    return PluginClock::now();
}

bool ReuseWindow::isFresh() const
{
    return isMade() && boundaries(m_made, PluginClock::now(), m_unit) <= m_limit;
}

qint64 ReuseWindow::boundaries(const QDateTime &from, const QDateTime &to, Unit unit)
{
    const qint64 seconds = cutDown(from, unit).secsTo(cutDown(to, unit));
    const qint64 size = unit == Unit::Minute ? 60 : 3600;
    // Round toward minus infinity, so a stamp a few seconds ahead stays in the future.
    return seconds >= 0 ? seconds / size : -((-seconds + size - 1) / size);
}
