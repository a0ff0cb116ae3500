#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class MatchBudget;

// A pattern compiled by PCRE2 (16-bit code units, UTF, JIT), shared by every object that asks for
// the same pattern.
class PcrePattern
{
public:
    ~PcrePattern();
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    // `pattern` is already in PCRE2's syntax. Compiled patterns are kept per thread for reuse.
    static std::shared_ptr<const PcrePattern> compile(const QString &pattern, bool ignoreCase);

    bool isValid() const { return m_code != nullptr; }
    int captureCount() const { return m_captures; }

private:
    friend class PcreScan;
    PcrePattern() = default;

    void *m_code = nullptr;
    int m_captures = 0;
    // Whether a match may start only where the search was asked to start (\G): such a pattern is
    // searched in one piece.
    bool m_startBound = false;
};

// The matches of one pattern over one subject, in order, as a global search finds them: after an
// empty match the next one is tried at the same place but must not be empty there, else the
// search moves on by one character. The subject must hold no lone surrogate.
//
// Every try of the engine is bounded by PCRE2's own match and depth limits; a try that reaches
// them ends the search (limitHit). With a budget, the search goes in pieces of start positions,
// sized by how long the pieces before took, and the budget is asked between pieces, so the search
// ends soon after the budget says so; an ordinary search runs as fast as in one piece.
class PcreScan
{
public:
    PcreScan(const PcrePattern &pattern, QStringView subject, MatchBudget *budget);
    ~PcreScan();
    PcreScan(const PcreScan &) = delete;
    PcreScan &operator=(const PcreScan &) = delete;

    // Finds the next match; false when there is none or the search was ended.
    bool next();
    // Where group `group` of the current match starts, or -1 when it took no part.
    qsizetype start(int group) const;
    qsizetype length(int group) const;
    qsizetype end() const { return start(0) + length(0); }
    // Whether the engine's limits ended the search.
    bool limitHit() const { return m_limitHit; }

    // The engine's limits on one try: steps, and nesting of backtracking (without the JIT).
    static constexpr quint32 kMatchLimit = 10'000'000;
    static constexpr quint32 kDepthLimit = 100'000;

private:
    bool matchAt(qsizetype offset, quint32 options);
    int matchOnce(qsizetype offset, quint32 options);
    void adaptPiece(qint64 tookMs, bool wholePiece);

    const PcrePattern &m_pattern;
    QStringView m_subject;
    MatchBudget *m_budget;
    void *m_data = nullptr;
    void *m_context = nullptr;
    qsizetype m_offset = 0;
    // How many start positions one call of the engine may try, under a budget.
    qsizetype m_piece = 64;
    // When the last call of the engine began (coarse clock), -1 before the first.
    qint64 m_lastCall = -1;
    bool m_lastEmpty = false;
    bool m_started = false;
    bool m_done = false;
    bool m_limitHit = false;
};
