/*
 * A function-local optional holds the fixed time; while it is set, now() returns it instead of the
 * system clock.
 */
#include "plugins/kit/PluginClock.h"

#include <optional>

namespace {

std::optional<QDateTime> &fixedTime()
{
    static std::optional<QDateTime> time;
    return time;
}

} // namespace

QDateTime PluginClock::now()
{
    return fixedTime() ? *fixedTime() : QDateTime::currentDateTime();
}

void PluginClock::set(const QDateTime &time)
{
    fixedTime() = time;
}

void PluginClock::advance(qint64 ms)
{
    // When nothing was fixed yet, this fixes the clock at the real time plus ms.
    fixedTime() = now().addMSecs(ms);
}

void PluginClock::reset()
{
    fixedTime().reset();
}
