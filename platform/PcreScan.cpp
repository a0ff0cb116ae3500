/*
 * Yields the matches of one pattern, either from a PcreSearch on this thread or, once that search
 * gives up its time slice, from a ScanJob that resumes at the search's position. Under a budget,
 * the constructor opens a slice of this thread's EngineStop; it closes when the search leaves or
 * the scan ends. m_current points at the start and end offsets of the current match, in the
 * search's match data or in the job's batch.
 */
#include "platform/PcreScan.h"

#include "platform/EngineStop.h"
#include "platform/MatchBudget.h"
#include "platform/PcrePattern.h"
#include "platform/PcreSearch.h"
#include "platform/ScanJob.h"

PcreScan::PcreScan(std::shared_ptr<const PcrePattern> pattern, const QString &subject, MatchBudget *budget,
                   qsizetype wanted)
    : m_pattern(std::move(pattern)), m_subject(subject), m_budget(budget), m_wanted(wanted)
{
    // No search is made; next() returns false at once.
    if (!m_pattern->isValid() || wanted == 0) {
        m_done = true;
        return;
    }
    if (!budget) {
        m_search = std::make_unique<PcreSearch>(*m_pattern, m_subject);
        return;
    }
    m_slice = &EngineStop::forThisThread();
    const quint64 ticket = m_slice->beginSlice();
    m_search = std::make_unique<PcreSearch>(*m_pattern, m_subject, m_slice, ticket);
}

PcreScan::~PcreScan()
{
    endSlice();
    if (m_job)
        m_job->giveUp();
}

void PcreScan::endSlice()
{
    if (m_slice)
        m_slice->endSlice();
    m_slice = nullptr;
}

bool PcreScan::next()
{
    if (m_done)
        return false;
    return m_job ? nextFromJob() : nextHere();
}

bool PcreScan::nextHere()
{
    // m_wanted only counts down when it is positive, so a negative one never reaches zero.
    if (m_wanted == 0) {
        m_done = true;
        return false;
    }
    const PcreSearch::Step step = m_search->next();
    if (step == PcreSearch::Step::Match) {
        m_current = m_search->ovector();
        if (m_wanted > 0)
            --m_wanted;
        return true;
    }
    if (step != PcreSearch::Step::GivenUp) {
        m_done = true;
        // Only the engine's own limits count as a limit hit, not a plain end of matches.
        m_limitHit = step == PcreSearch::Step::Limit;
        return false;
    }
    // This thread's slice is over: the search goes on elsewhere from where it stood.
    endSlice();
    m_job = ScanJob::start(m_pattern, m_subject, m_wanted, m_search->position());
    m_search.reset();
    // No thread for the rest is reported as a limit hit.
    if (!m_job) {
        m_done = true;
        m_limitHit = true;
        return false;
    }
    return nextFromJob();
}

bool PcreScan::nextFromJob()
{
    // With two captures, each match takes six values in the batch.
    const std::size_t stride = 2 * std::size_t(m_pattern->captureCount() + 1);
    if (m_next >= m_batch.size()) {
        m_next = 0;
        const ScanJob::Outcome outcome = m_job->take(m_batch, *m_budget);
        if (outcome != ScanJob::Outcome::Matches) {
            m_done = true;
            m_limitHit = outcome == ScanJob::Outcome::Limit;
            return false;
        }
    }
    m_current = m_batch.data() + m_next;
    m_next += stride;
    return true;
}

qsizetype PcreScan::start(int group) const
{
    if (group < 0 || group > m_pattern->captureCount() || !m_current)
        return -1;
    const std::size_t at = m_current[2 * group];
    return at == PcreSearch::kUnset ? -1 : qsizetype(at);
}

qsizetype PcreScan::length(int group) const
{
    const qsizetype from = start(group);
    return from < 0 ? 0 : qsizetype(m_current[2 * group + 1]) - from;
}
