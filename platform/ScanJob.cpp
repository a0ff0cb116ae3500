#include "platform/ScanJob.h"

#include "platform/EngineStop.h"
#include "platform/MatchBudget.h"
#include "platform/PcrePattern.h"
#include "platform/ScanThreads.h"

#include <chrono>

namespace {

// How long the caller waits before it asks the budget again.
constexpr std::chrono::milliseconds kWaitSlice(2);
// The most offsets one batch holds.
constexpr qsizetype kLargestBatch = 64 * 1024;
// The most matches searched for between two looks at the caller.
constexpr qsizetype kChunk = 256;

} // namespace

ScanJob::ScanJob(std::shared_ptr<const PcrePattern> pattern, const QString &subject, qsizetype wanted,
                 const PcreSearch::Position &from)
    : m_pattern(std::move(pattern)), m_subject(subject), m_wanted(wanted), m_from(from)
{}

std::shared_ptr<ScanJob> ScanJob::start(std::shared_ptr<const PcrePattern> pattern, const QString &subject,
                                        qsizetype wanted, const PcreSearch::Position &from)
{
    std::shared_ptr<ScanJob> job(new ScanJob(std::move(pattern), subject, wanted, from));
    if (!ScanThreads::run([job] { job->run(); }))
        return nullptr;
    return job;
}

void ScanJob::run()
{
    EngineStop &engineStop = EngineStop::forThisThread();
    std::unique_lock<std::mutex> l(m_lock);
    if (m_givenUp)
        return;
    m_stop = &engineStop;
    m_ticket = EngineStop::newTicket();
    l.unlock();
    PcreSearch search(*m_pattern, m_subject, &engineStop, m_ticket, m_from);
    const int stride = search.ovectorSize();
    std::vector<std::size_t> chunk;
    l.lock();
    for (;;) {
        m_changed.wait(l, [this] { return m_givenUp || m_made < m_asked; });
        if (m_givenUp)
            break;
        // A few matches at a time without the lock: a stop meanwhile ends the engine's call at once
        // (EngineStop), and the rest of the chunk is not searched for.
        const qsizetype wanted = qMin(m_asked - m_made, kChunk);
        l.unlock();
        chunk.clear();
        qsizetype got = 0;
        PcreSearch::Step step = PcreSearch::Step::Match;
        while (got < wanted && !m_quit.load(std::memory_order_relaxed)) {
            step = search.next();
            if (step != PcreSearch::Step::Match)
                break;
            chunk.insert(chunk.end(), search.ovector(), search.ovector() + stride);
            ++got;
        }
        l.lock();
        m_found.insert(m_found.end(), chunk.begin(), chunk.end());
        m_made += got;
        if (step != PcreSearch::Step::Match) {
            m_ended = true;
            m_limit = step == PcreSearch::Step::Limit;
            m_changed.notify_all();
            break;
        }
        if (m_made == m_asked)
            m_changed.notify_all();
    }
    // From here on no stop may reach this thread: it may be running the next job.
    m_stop = nullptr;
}

void ScanJob::askForMore()
{
    qsizetype more = m_taken + m_batch;
    if (m_wanted >= 0)
        more = qMin(more, m_wanted);
    if (more <= m_asked)
        return;
    m_asked = more;
    const qsizetype stride = 2 * (m_pattern->captureCount() + 1);
    m_batch = qMin(m_batch * 2, qMax<qsizetype>(kLargestBatch / stride, 1));
    m_changed.notify_all();
}

ScanJob::Outcome ScanJob::take(std::vector<std::size_t> &batch, MatchBudget &budget)
{
    std::unique_lock<std::mutex> l(m_lock);
    // Every match wanted was taken: none more is searched for, so none is waited for.
    if (m_found.empty() && m_wanted >= 0 && m_taken >= m_wanted)
        return Outcome::End;
    if (m_found.empty())
        askForMore();
    while (m_found.empty() && !m_ended) {
        m_changed.wait_for(l, kWaitSlice);
        if (!m_found.empty() || m_ended)
            break;
        l.unlock();
        const bool goOn = budget.keepGoing();
        l.lock();
        if (!goOn) {
            stop();
            return Outcome::Stopped;
        }
    }
    if (m_found.empty())
        return m_limit ? Outcome::Limit : Outcome::End;
    batch.clear();
    batch.swap(m_found);
    m_taken += qsizetype(batch.size()) / (2 * (m_pattern->captureCount() + 1));
    // A caller that came back for more takes many: the next ones are searched for while it works.
    if (m_takes++ > 0)
        askForMore();
    return Outcome::Matches;
}

void ScanJob::giveUp()
{
    std::lock_guard<std::mutex> l(m_lock);
    stop();
}

void ScanJob::stop()
{
    m_givenUp = true;
    m_quit.store(true, std::memory_order_relaxed);
    if (m_stop)
        m_stop->stop(m_ticket);
    m_changed.notify_all();
}
