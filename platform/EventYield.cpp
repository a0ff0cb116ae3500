#include "platform/EventYield.h"

#include <QCoreApplication>

#include <chrono>

namespace
{

// A rate limit on real CPU work, not program logic, so it reads the monotonic clock directly: a
// test clock standing still must not stop the events from running.
constexpr std::chrono::milliseconds throttleInterval(4);

} // namespace

void yieldToEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void yieldToEventsThrottled()
{
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < throttleInterval)
        return;
    yieldToEvents();
    last = std::chrono::steady_clock::now();
}
