#pragma once

#include "platform/ScanThreads.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One long step of the work on a download that cannot hear the keys itself (a page of tens of
// megabytes decoded): it runs on a thread of its own (ScanThreads) while
// the caller waits, letting events run, so Esc and Ctrl+Shift+Q are heard at once. A stop of the
// work (a download stop since `generation`, or `stopped()`) ends the wait with nothing; the step
// then finishes alone, or ends early where it asks givenUp(), and what it made is thrown away. With
// no thread to be had it runs here.
namespace AwaitedWork {

// Waits until `done()` answers true, letting events run; false when the work was stopped first.
bool wait(const std::function<bool()> &done, quint64 generation, const std::function<bool()> &stopped);

// For a step that run() runs beside the program: whether its caller stopped waiting for it, so that
// a long step can end early (what it makes is thrown away). False on any other thread.
bool givenUp();
// The flag givenUp() reads on this thread, while a step runs on it (null after).
void setStepFlag(const std::atomic<bool> *flag);

template <typename T>
std::optional<T> run(std::function<T()> step, quint64 generation, const std::function<bool()> &stopped = {})
{
    struct Shared {
        std::mutex lock;
        std::optional<T> result;
        std::atomic<bool> givenUp{false};
    };
    auto shared = std::make_shared<Shared>();
    if (!ScanThreads::run([shared, step] {
            setStepFlag(&shared->givenUp);
            T made = step();
            setStepFlag(nullptr);
            const std::lock_guard<std::mutex> l(shared->lock);
            shared->result = std::move(made);
        }))
        return step();
    const bool finished = wait(
        [shared] {
            const std::lock_guard<std::mutex> l(shared->lock);
            return shared->result.has_value();
        },
        generation, stopped);
    if (!finished) {
        shared->givenUp = true;
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> l(shared->lock);
    return std::move(shared->result);
}

} // namespace AwaitedWork
