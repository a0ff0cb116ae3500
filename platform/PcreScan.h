#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class MatchBudget;

// A pattern compiled by PCRE2 (16-bit code units, UTF), shared by every object that asks for the
// same pattern. A second form carries a callout at each place a match is tried from, so that a
// budget can watch the work as it goes.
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
    // The same with a callout at every place a match is tried from; null when it cannot be had.
    void *m_watched = nullptr;
    int m_captures = 0;
};

// The matches of one pattern over one subject, in order, as a global search finds them: after an
// empty match the next one is tried at the same place but must not be empty there, else the
// search moves on by one character. The subject must hold no lone surrogate. With a budget, the
// search ends early once the budget says so; a match-limit error in the engine ends it too.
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

private:
    bool matchAt(qsizetype offset, quint32 options);

    const PcrePattern &m_pattern;
    QStringView m_subject;
    MatchBudget *m_budget;
    void *m_code = nullptr;
    void *m_data = nullptr;
    void *m_context = nullptr;
    qsizetype m_offset = 0;
    bool m_lastEmpty = false;
    bool m_started = false;
    bool m_done = false;
};
