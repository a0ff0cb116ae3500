#include "platform/EngineStop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <stdlib.h>
#include <system_error>
#include <thread>
#include <vector>

// The signal and its handler.
struct EngineStopSignal {
    static int number() { return SIGRTMIN + 6; }
    // The set of it alone.
    static sigset_t set()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, number());
        return set;
    }

    static void handle(int, siginfo_t *info, void *)
    {
        auto *stop = static_cast<EngineStop *>(info->si_value.sival_ptr);
        // Only while a call under the stopped ticket is in the engine; a late one finds it gone.
        if (!stop || !stop->m_inEngine.load() || stop->m_stopTicket.load() != stop->m_callTicket.load())
            return;
        stop->m_inEngine.store(false);
        siglongjmp(stop->m_jump, 1);
    }

    // Every copy of this library (the program's and each plug-in's, all built from this source)
    // installs its own, and any of them serves, since the signal carries the EngineStop it is for.
    static void install()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            struct sigaction action = {};
            action.sa_sigaction = &handle;
            // Not held off while it runs: it leaves by a jump that restores no signal mask.
            action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESTART;
            sigemptyset(&action.sa_mask);
            sigaction(number(), &action, nullptr);
        });
    }
};

EngineStop::EngineStop() : m_thread(pthread_self())
{
    EngineStopSignal::install();
    // A thread takes its signal mask from the one that made it.
    const sigset_t set = EngineStopSignal::set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

EngineStop::HeldOff::HeldOff()
{
    const sigset_t set = EngineStopSignal::set();
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

EngineStop::HeldOff::~HeldOff()
{
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

EngineStop &EngineStop::forThisThread()
{
    // Never freed: a signal sent late must find it.
    thread_local EngineStop *stop = new EngineStop;
    return *stop;
}

quint64 EngineStop::newTicket()
{
    static std::atomic<quint64> tickets{0};
    return ++tickets;
}

void EngineStop::stop(quint64 ticket)
{
    m_stopTicket.store(ticket, std::memory_order_seq_cst);
    if (!m_inEngine.load(std::memory_order_seq_cst) || m_callTicket.load(std::memory_order_relaxed) != ticket)
        return;
    sigval value;
    value.sival_ptr = this;
    pthread_sigqueue(m_thread, EngineStopSignal::number(), value);
}

namespace {

// Stops each slice's ticket when its time is up. One thread, started with the first slice and
// never ended, sleeping until the earliest end.
class SliceWatch
{
public:
    static SliceWatch &instance()
    {
        static SliceWatch *watch = new SliceWatch;
        return *watch;
    }

    void add(EngineStop *stop, quint64 ticket, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::lock_guard<std::mutex> l(m_lock);
        if (!m_running) {
            // Without its thread no slice would end: the thread's work then goes elsewhere at once.
            try {
                std::thread([this] { watch(); }).detach();
                m_running = true;
            } catch (const std::system_error &) {
                stop->stop(ticket);
                return;
            }
        }
        // A new slice ends after every other: only a watch with nothing to wait for needs waking.
        if (m_slices.empty())
            m_changed.notify_one();
        m_slices.push_back({stop, ticket, end});
    }

    void remove(EngineStop *stop, quint64 ticket)
    {
        std::lock_guard<std::mutex> l(m_lock);
        std::erase_if(m_slices, [&](const Slice &s) { return s.stop == stop && s.ticket == ticket; });
    }

private:
    struct Slice {
        EngineStop *stop;
        quint64 ticket;
        std::chrono::steady_clock::time_point end;
    };

    void watch()
    {
        std::unique_lock<std::mutex> l(m_lock);
        for (;;) {
            if (m_slices.empty()) {
                m_changed.wait(l);
                continue;
            }
            const auto first = std::min_element(m_slices.begin(), m_slices.end(),
                                                [](const Slice &a, const Slice &b) { return a.end < b.end; });
            if (std::chrono::steady_clock::now() < first->end) {
                m_changed.wait_until(l, first->end);
                continue;
            }
            first->stop->stop(first->ticket);
            m_slices.erase(first);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Slice> m_slices;
    bool m_running = false;
};

std::atomic<int> g_sliceMs{EngineStop::kSliceMs};

} // namespace

void EngineStop::setSliceForTesting(int ms)
{
    g_sliceMs = ms < 0 ? kSliceMs : ms;
}

quint64 EngineStop::beginSlice()
{
    if (m_sliceDepth++ == 0) {
        m_slice = newTicket();
        if (g_sliceMs > 0)
            SliceWatch::instance().add(this, m_slice, g_sliceMs);
        else
            stop(m_slice);
    }
    return m_slice;
}

void EngineStop::endSlice()
{
    if (--m_sliceDepth == 0)
        SliceWatch::instance().remove(this, m_slice);
}
