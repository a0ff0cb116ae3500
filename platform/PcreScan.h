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
    // The same pattern with a callout before every item, made when first needed; null when it
    // cannot be made.
    void *watched() const;

    void *m_code = nullptr;
    QString m_source;
    bool m_ignoreCase = false;
    mutable void *m_watched = nullptr;
    mutable bool m_watchedMade = false;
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
//
// One try alone can take minutes: under the JIT the match limit counts entries into repeats and
// groups, and one count may rescan the rest of the line (".*.*x" over a long line counts once per
// character the first repeat gives back, and rescans what it gave back each time). So under a
// budget a piece is first searched plainly with a limit scaled to the text's length, which ends it
// within about half a second whatever it does. A piece that reaches that limit quickly is searched
// again with a limit many times higher, as a search can need many cheap counts (a lazy repeat over
// the rest of the page counts once a character); one that reaches it slowly is searched by the same
// pattern with a callout before every item, where the budget and the keys are asked as it works
// and a try may go on to the engine's full limit, counted in callouts. The callouts cost the engine
// its shortcuts, so only such pieces pay for them. None of this changes what is found.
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
    // For tests: under a budget every piece is searched watched, as a piece where a try rescans.
    static void setAlwaysWatchedForTesting(bool watched);

private:
    bool matchAt(qsizetype offset, quint32 options);
    // One piece under a budget, begun at `beganMs` (coarse clock): plainly, with higher limits while
    // that is quick, else watched.
    int searchPiece(qsizetype offset, quint32 options, qsizetype last, qint64 beganMs);
    int matchOnce(qsizetype offset, quint32 options, qsizetype last, bool watched);
    void adaptPiece(qint64 tookMs, bool wholePiece);
    friend struct PcreScanCallout;

    const PcrePattern &m_pattern;
    QStringView m_subject;
    MatchBudget *m_budget;
    void *m_data = nullptr;
    void *m_context = nullptr;
    // The watched search's own context, made when first needed.
    void *m_watchContext = nullptr;
    // The plain search's first limit under a budget.
    quint32 m_firstLimit = kMatchLimit;
    // Callouts of the current watched try, and where it started.
    quint64 m_callouts = 0;
    qsizetype m_calloutStart = -1;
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
