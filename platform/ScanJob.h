#pragma once

#include "platform/PcreSearch.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class EngineStop;
class MatchBudget;
class PcrePattern;

// A search over a page (PcreSearch) run on a thread of its own (ScanThreads), while the caller
// waits for its matches asking the page's budget, which lets the keys be heard and ends the wait
// when the time is spent or the user stops. So however long one call of the engine takes, the
// program waits on it only as long as the budget lets it. A search no longer waited for is given
// up: its thread's EngineStop ends it at once and what it found is thrown away. It holds the
// pattern and the text itself, so it may end after its caller.
//
// Matches come in batches: the first alone, then, once the caller has come back for more, each
// batch twice the one before, searched for while the caller works on the one before.
class ScanJob
{
public:
    enum class Outcome { Matches, End, Limit, Stopped };

    // The search of `pattern` over `subject` from `from`, for at most `wanted` matches (all when
    // negative). Null when no thread could be had.
    static std::shared_ptr<ScanJob> start(std::shared_ptr<const PcrePattern> pattern, const QString &subject,
                                          qsizetype wanted, const PcreSearch::Position &from);
    ScanJob(const ScanJob &) = delete;
    ScanJob &operator=(const ScanJob &) = delete;

    // The next matches: on Matches, `batch` holds each one's offsets as PcreSearch::ovector() gives
    // them. Waits while the budget lets the work go on; Stopped when it ended first. End at once
    // once every match wanted was taken.
    Outcome take(std::vector<std::size_t> &batch, MatchBudget &budget);
    // Nothing more will be taken.
    void giveUp();

private:
    ScanJob(std::shared_ptr<const PcrePattern> pattern, const QString &subject, qsizetype wanted,
            const PcreSearch::Position &from);
    void run();
    // Asks for the next batch. Holds m_lock.
    void askForMore();
    // Nothing more will be taken: the search ends at once. Holds m_lock.
    void stop();

    const std::shared_ptr<const PcrePattern> m_pattern;
    const QString m_subject;
    const qsizetype m_wanted;
    const PcreSearch::Position m_from;

    std::mutex m_lock;
    std::condition_variable m_changed;
    // The stop of the thread running the search, and the search's ticket, while it runs.
    EngineStop *m_stop = nullptr;
    quint64 m_ticket = 0;
    bool m_givenUp = false;
    // m_givenUp, for the search to look at without the lock.
    std::atomic<bool> m_quit{false};
    // Found and not yet taken.
    std::vector<std::size_t> m_found;
    qsizetype m_asked = 0;
    qsizetype m_made = 0;
    qsizetype m_taken = 0;
    qsizetype m_batch = 1;
    int m_takes = 0;
    bool m_ended = false;
    bool m_limit = false;
};
