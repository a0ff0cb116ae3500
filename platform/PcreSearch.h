#pragma once

#include <QStringView>

#include <cstddef>
#include <memory>

class EngineMemory;
class EngineStop;
class PcrePattern;

// Where a search stands between two matches.
struct PcreSearchPosition {
    qsizetype offset = 0;
    bool lastEmpty = false;
    bool started = false;
};

// The matches of one pattern over one subject, in order, as a global search finds them: after an
// empty match the next one is tried at the same place but must not be empty there, else the
// search moves on by one character. The subject must hold no lone surrogate, and it and the
// pattern must outlive the search. A search runs on the thread that made it.
//
// Every try of the engine is bounded by PCRE2's own match, depth and heap limits; a try that
// reaches them ends the search (Step::Limit). Under the JIT one count of the match limit may rescan
// the rest of the text, so the limits bound no time: a search that may have to be given up is made
// with its thread's EngineStop, which ends it at once, in the engine or between two calls (GivenUp).
// Either way it calls the engine alike, so it finds the same.
class PcreSearch
{
public:
    enum class Step { Match, End, Limit, GivenUp };
    using Position = PcreSearchPosition;

    // With `stop`, each call of the engine runs under `ticket` and ends when that is stopped. A
    // search may go on from where another one stood.
    PcreSearch(const PcrePattern &pattern, QStringView subject, EngineStop *stop = nullptr, quint64 ticket = 0,
               const Position &from = Position());
    ~PcreSearch();
    PcreSearch(const PcreSearch &) = delete;
    PcreSearch &operator=(const PcreSearch &) = delete;

    // The next match; once a step other than Match came, the same comes again. A search given up
    // stands where it stood before the step.
    Step next();
    Position position() const { return m_at; }
    // Where each group of the current match starts and ends: group g at 2g and 2g + 1, kUnset for a
    // group that took no part. ovectorSize() offsets in all.
    const std::size_t *ovector() const;
    int ovectorSize() const;
    static constexpr std::size_t kUnset = std::size_t(-1);

    // The engine's limits on one try: steps, and nesting of backtracking (without the JIT).
    static constexpr quint32 kMatchLimit = 10'000'000;
    static constexpr quint32 kDepthLimit = 100'000;
    // And the memory the interpreter keeps its backtracking in, in KiB. Each level holds every
    // group's offsets, so a pattern of a thousand groups reaches gigabytes well inside the depth
    // limit; an ordinary pattern of a score of groups stays well under this at the depth limit.
    static constexpr quint32 kHeapLimitKiB = 64 * 1024;

private:
    Step matchAt(qsizetype offset, quint32 options);

    const PcrePattern &m_pattern;
    QStringView m_subject;
    EngineStop *m_stop;
    const quint64 m_ticket;
    // What the engine allocates for a search that may be left by the jump.
    std::unique_ptr<EngineMemory> m_memory;
    void *m_data = nullptr;
    void *m_context = nullptr;
    Position m_at;
    Step m_end = Step::End;
    bool m_done = false;
};
