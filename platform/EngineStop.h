#pragma once

#include <QtGlobal>

#include <atomic>
#include <csetjmp>
#include <pthread.h>
#include <signal.h>

// Ends a call of the pattern engine at once, from another thread. PCRE2 gives no way to end a try
// part-way but a callout, and callouts cost the JIT its optimizations and change how it counts
// towards its limit, so a search with them would not find what the plain search finds. Instead the
// thread whose call is to end is sent a signal, whose handler leaves the engine by a long jump.
// While it matches, the engine holds no lock and has nothing to undo: the JIT runs on the stack it
// is given and allocates nothing, and the interpreter allocates through an EngineMemory, which
// holds the signal off while it allocates or frees. After the jump the match data may point at
// memory half handed over: it is not used again, and its EngineMemory frees all it held.
//
// Each thread that calls the engine this way has one. Its calls carry tickets, and a stop names
// the ticket it ends, so that a stop meant for one search never ends another.
class EngineStop
{
public:
    // The calling thread's; made on first use and never freed.
    static EngineStop &forThisThread();
    // A ticket no call has had yet.
    static quint64 newTicket();

    // Runs `match` (a call of the engine) under `ticket`, putting its result in `rc`, unless that
    // ticket was stopped; false when it was stopped, before or during the call.
    template <typename Match> bool call(quint64 ticket, Match &&match, int &rc)
    {
        if (sigsetjmp(m_jump, 0) != 0)
            return false;
        m_callTicket.store(ticket, std::memory_order_relaxed);
        // Either this call sees the stop, or the stop sees this call in the engine.
        m_inEngine.store(true, std::memory_order_seq_cst);
        if (m_stopTicket.load(std::memory_order_seq_cst) == ticket) {
            m_inEngine.store(false, std::memory_order_release);
            return false;
        }
        rc = match();
        m_inEngine.store(false, std::memory_order_release);
        return true;
    }
    // From any thread: ends the calls under `ticket`, at once when one is in the engine.
    void stop(quint64 ticket);
    // On this stop's own thread: whether a call is in the engine, where the jump may come.
    bool inEngine() const { return m_inEngine.load(std::memory_order_relaxed); }

    // Holds the calling thread's signal off while it lives, so that the jump never leaves the
    // allocator half done.
    class HeldOff
    {
    public:
        HeldOff();
        ~HeldOff();
        HeldOff(const HeldOff &) = delete;
        HeldOff &operator=(const HeldOff &) = delete;

    private:
        sigset_t m_old;
    };

    // The calling thread's own share of the engine: a slice of time from the first of the nested
    // begins, after which its ticket is stopped and searches on this thread go on elsewhere.
    static constexpr int kSliceMs = 25;
    quint64 beginSlice();
    void endSlice();
    // For tests: slices of `ms` (0: every slice is over at once); negative for kSliceMs.
    static void setSliceForTesting(int ms);

private:
    EngineStop();
    friend struct EngineStopSignal;

    sigjmp_buf m_jump;
    pthread_t m_thread;
    std::atomic<quint64> m_callTicket{0};
    std::atomic<quint64> m_stopTicket{0};
    std::atomic<bool> m_inEngine{false};
    quint64 m_slice = 0;
    int m_sliceDepth = 0;
};
