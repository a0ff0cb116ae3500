#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class EngineStop;
class MatchBudget;
class PcrePattern;
class PcreSearch;
class ScanJob;

// The matches of one pattern over one subject, in order, as a global search finds them (see
// PcreSearch). Without a budget the caller's thread runs the search. With one, the caller's thread
// runs it for a slice of time at most (EngineStop), which ends a call of the engine still working
// then; the rest runs on a thread of its own (ScanJob), and the caller only waits for its matches
// while the budget lets the work go on, hearing the keys meanwhile: a search ended so is given up.
// Either way it calls the engine alike and finds the same: a try that the engine's own limits end
// ends the search (limitHit).
class PcreScan
{
public:
    // At most `wanted` matches will be asked for (all when negative). The subject must hold no lone
    // surrogate; the scan keeps it (shared) as long as it needs it.
    PcreScan(std::shared_ptr<const PcrePattern> pattern, const QString &subject, MatchBudget *budget,
             qsizetype wanted = -1);
    ~PcreScan();
    PcreScan(const PcreScan &) = delete;
    PcreScan &operator=(const PcreScan &) = delete;

    // Finds the next match; false when there is none or the search was ended.
    bool next();
    // Where group `group` of the current match starts, or -1 when it took no part.
    qsizetype start(int group) const;
    qsizetype length(int group) const;
    qsizetype end() const { return start(0) + length(0); }
    // Whether the engine's limits ended the search, or no thread could be had for it.
    bool limitHit() const { return m_limitHit; }

private:
    bool nextHere();
    bool nextFromJob();
    void endSlice();

    const std::shared_ptr<const PcrePattern> m_pattern;
    const QString m_subject;
    MatchBudget *m_budget;
    qsizetype m_wanted;
    std::unique_ptr<PcreSearch> m_search;
    // The slice of this thread's time that the search runs in, while it runs here under a budget.
    EngineStop *m_slice = nullptr;
    std::shared_ptr<ScanJob> m_job;
    std::vector<std::size_t> m_batch;
    std::size_t m_next = 0;
    const std::size_t *m_current = nullptr;
    bool m_done = false;
    bool m_limitHit = false;
};
