/*
 * Tasks run on detached threads that share one queue under one lock. run() queues a task and wakes
 * an idle thread, or starts a new one when queued tasks outnumber idle threads. Each thread loops
 * forever, running the front task unlocked.
 */
#include "platform/ScanThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Pool {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::size_t idle = 0;
};

// Never destroyed: a thread may still be at work, or waiting for work, as the program ends.
Pool &pool()
{
    static Pool *p = new Pool;
    return *p;
}

void serve(Pool &p)
{
    std::unique_lock<std::mutex> l(p.lock);
    for (;;) {
        ++p.idle;
        p.wake.wait(l, [&p] { return !p.tasks.empty(); });
        --p.idle;
        std::function<void()> task = std::move(p.tasks.front());
        p.tasks.pop_front();
        l.unlock();
        task();
        // Drops the task and what it captured before relocking, rather than keeping it while the
        // thread waits idle.
        task = nullptr;
        l.lock();
    }
}

} // namespace

namespace ScanThreads {

bool run(std::function<void()> task)
{
    Pool &p = pool();
    std::lock_guard<std::mutex> l(p.lock);
    p.tasks.push_back(std::move(task));
    if (p.tasks.size() <= p.idle) {
        p.wake.notify_one();
        return true;
    }
    try {
        std::thread(serve, std::ref(p)).detach();
    } catch (const std::system_error &) {
        // Removes the task just queued, since no thread was started to take it.
        p.tasks.pop_back();
        return false;
    }
    return true;
}

} // namespace ScanThreads
