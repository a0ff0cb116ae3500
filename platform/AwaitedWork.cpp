#include "platform/AwaitedWork.h"

#include "platform/DownloadCancel.h"
#include "platform/EventYield.h"

#include <thread>

namespace AwaitedWork {

namespace {

thread_local const std::atomic<bool> *t_stepFlag = nullptr;

} // namespace

bool givenUp()
{
    return t_stepFlag && t_stepFlag->load();
}

void setStepFlag(const std::atomic<bool> *flag)
{
    t_stepFlag = flag;
}

bool wait(const std::function<bool()> &done, quint64 generation, const std::function<bool()> &stopped)
{
    // A few milliseconds between looks: the keys are heard well within a frame, and the wait costs
    // nothing the step would notice.
    constexpr std::chrono::milliseconds kLook(2);
    while (!done()) {
        yieldToEventsThrottled();
        if (DownloadCancel::stoppedSince(generation) || (stopped && stopped()))
            return false;
        std::this_thread::sleep_for(kLook);
    }
    return true;
}

} // namespace AwaitedWork
