#include "platform/EventYield.h"

#include <QCoreApplication>

#include <chrono>

namespace
{

// A rate limit on real CPU work, not program logic, so it reads the monotonic clock directly: a
// test clock standing still must not stop the events from running.
constexpr std::chrono::milliseconds throttleInterval(4);
int g_batches = 0;

void runEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

void yieldToEvents()
{
    if (g_batches > 0)
        yieldToEventsThrottled();
    else
        runEvents();
}

void yieldToEventsThrottled()
{
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < throttleInterval)
        return;
    runEvents();
    last = std::chrono::steady_clock::now();
}

YieldBatch::YieldBatch()
{
    ++g_batches;
}

YieldBatch::~YieldBatch()
{
    --g_batches;
}
