#include "platform/PcreScan.h"

#include "platform/MatchBudget.h"

#include <QHash>

#include <time.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Start positions one call of the engine tries at most, under a budget. A piece that went fast
// lets the next one be larger, so an ordinary search over a large page takes a handful of calls;
// a slow one makes the next much smaller, so a page that is hard to search is asked about often.
constexpr qsizetype kLargestPiece = qsizetype(1) << 20;
constexpr qint64 kFastMs = 4;
constexpr qint64 kSlowMs = 16;
// A plain search under a budget that reaches its limit quickly goes on with a higher limit. The
// work of a try that rescans grows with the square of its limit, so the next search takes at most
// about half a second; a slower one goes on watched. The first search is timed by the coarse clock
// (a finer reading for every match would cost ordinary searches), so it may have taken twice
// kFastMs and steps up less.
constexpr qint64 kFirstStep = 4;
constexpr qint64 kQuickNs = 2'000'000;
constexpr qint64 kStep = 16;

qint64 fineNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A plain search's first limit under a budget: the limit times the text's length, in characters a
// count may rescan, is about half a second of the engine's work; never below the floor, which the
// tries of ordinary patterns stay well under.
quint32 firstLimitFor(qsizetype length)
{
    constexpr qint64 kWork = qint64(1) << 29;
    constexpr qint64 kFloor = 256;
    return quint32(qBound<qint64>(kFloor, kWork / qMax<qint64>(length, 1), PcreScan::kMatchLimit));
}

pcre2_code *codeOf(void *code)
{
    return static_cast<pcre2_code *>(code);
}

// Whether the pattern holds \G, which ties a match to the place the engine was asked to start from.
bool holdsStartAssertion(const QString &pattern)
{
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern.at(i) != u'\\')
            continue;
        if (pattern.at(i + 1) == u'G')
            return true;
        ++i;
    }
    return false;
}

pcre2_code *compileCode(const QString &pattern, bool ignoreCase, quint32 more = 0)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The offset limit lets a search go in pieces without changing what it finds; it costs the JIT
    // nothing while no limit is set.
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT | (ignoreCase ? PCRE2_CASELESS : 0) | more,
                                     &error, &errorOffset, nullptr);
    // Without the JIT the interpreter still matches, only slower.
    if (code)
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return code;
}

int captureCountOf(pcre2_code *code)
{
    uint32_t count = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

pcre2_jit_stack *jitStack()
{
    struct Stack {
        pcre2_jit_stack *stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        ~Stack() { pcre2_jit_stack_free(stack); }
    };
    thread_local Stack s;
    return s.stack;
}

bool isLimit(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

pcre2_match_context *newContext(quint32 matchLimit)
{
    auto *context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack_assign(context, nullptr, jitStack());
    pcre2_set_match_limit(context, matchLimit);
    pcre2_set_depth_limit(context, PcreScan::kDepthLimit);
    return context;
}

bool t_alwaysWatched = false;

} // namespace

// The watched search's callout: before every item of the pattern. A try ends at the engine's full
// limit, counted in callouts, and the search when the budget says so.
struct PcreScanCallout {
    static int call(pcre2_callout_block *block, void *data)
    {
        auto *scan = static_cast<PcreScan *>(data);
        if (qsizetype(block->start_match) != scan->m_calloutStart) {
            scan->m_calloutStart = qsizetype(block->start_match);
            scan->m_callouts = 0;
        }
        if (++scan->m_callouts > PcreScan::kMatchLimit)
            return PCRE2_ERROR_MATCHLIMIT;
        return scan->m_budget->keepGoing() ? 0 : PCRE2_ERROR_CALLOUT;
    }
};

PcrePattern::~PcrePattern()
{
    pcre2_code_free(codeOf(m_watched));
    pcre2_code_free(codeOf(m_code));
}

void *PcrePattern::watched() const
{
    if (!m_watchedMade) {
        m_watchedMade = true;
        pcre2_code *code = compileCode(m_source, m_ignoreCase, PCRE2_AUTO_CALLOUT);
        if (code && captureCountOf(code) == m_captures)
            m_watched = code;
        else
            pcre2_code_free(code);
    }
    return m_watched;
}

std::shared_ptr<const PcrePattern> PcrePattern::compile(const QString &pattern, bool ignoreCase)
{
    // Callers switch one object between a few patterns many times over (a tag scanner asks for four
    // patterns per element it scans), and compiling a pattern costs far more than matching it
    // against a short text, so compiled patterns are kept.
    thread_local QHash<QString, std::shared_ptr<const PcrePattern>> cache[2];
    constexpr qsizetype kMaxPatterns = 512;
    QHash<QString, std::shared_ptr<const PcrePattern>> &forCase = cache[ignoreCase ? 1 : 0];
    if (const auto found = forCase.constFind(pattern); found != forCase.constEnd())
        return *found;
    // Patterns made from page text would grow the cache without end; start over instead.
    if (forCase.size() >= kMaxPatterns)
        forCase.clear();

    std::shared_ptr<PcrePattern> compiled(new PcrePattern);
    if (pcre2_code *code = compileCode(pattern, ignoreCase)) {
        compiled->m_code = code;
        compiled->m_source = pattern;
        compiled->m_ignoreCase = ignoreCase;
        compiled->m_captures = captureCountOf(code);
        compiled->m_startBound = holdsStartAssertion(pattern);
    }
    forCase.insert(pattern, compiled);
    return compiled;
}

PcreScan::PcreScan(const PcrePattern &pattern, QStringView subject, MatchBudget *budget)
    : m_pattern(pattern), m_subject(subject), m_budget(budget)
{
    if (!pattern.isValid()) {
        m_done = true;
        return;
    }
    m_data = pcre2_match_data_create_from_pattern(codeOf(pattern.m_code), nullptr);
    if (budget)
        m_firstLimit = firstLimitFor(subject.size());
    m_context = newContext(m_firstLimit);
}

PcreScan::~PcreScan()
{
    pcre2_match_data_free(static_cast<pcre2_match_data *>(m_data));
    pcre2_match_context_free(static_cast<pcre2_match_context *>(m_context));
    pcre2_match_context_free(static_cast<pcre2_match_context *>(m_watchContext));
}

void PcreScan::setAlwaysWatchedForTesting(bool watched)
{
    t_alwaysWatched = watched;
}

bool PcreScan::next()
{
    if (m_done)
        return false;
    if (!m_started) {
        m_started = true;
        return matchAt(0, 0);
    }
    if (!m_lastEmpty)
        return matchAt(m_offset, 0);
    // After an empty match: a longer one from the same place, else on from the next character.
    if (matchAt(m_offset, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED))
        return true;
    if (m_done)
        return false;
    const bool pair = m_offset + 1 < m_subject.size() && m_subject.at(m_offset).isHighSurrogate() &&
                      m_subject.at(m_offset + 1).isLowSurrogate();
    m_offset += pair ? 2 : 1;
    if (m_offset > m_subject.size()) {
        m_done = true;
        return false;
    }
    return matchAt(m_offset, 0);
}

int PcreScan::matchOnce(qsizetype offset, quint32 options, qsizetype last, bool watched)
{
    void *code = m_pattern.m_code;
    if (watched) {
        code = m_pattern.watched();
        if (!m_watchContext) {
            auto *context = newContext(kMatchLimit);
            pcre2_set_callout(context, &PcreScanCallout::call, this);
            m_watchContext = context;
        }
        m_calloutStart = -1;
    }
    auto *context = static_cast<pcre2_match_context *>(watched ? m_watchContext : m_context);
    pcre2_set_offset_limit(context, last >= 0 ? PCRE2_SIZE(last) : PCRE2_UNSET);
    return pcre2_match(codeOf(code), reinterpret_cast<PCRE2_SPTR>(m_subject.utf16()), PCRE2_SIZE(m_subject.size()),
                       PCRE2_SIZE(offset), options | PCRE2_NO_UTF_CHECK, static_cast<pcre2_match_data *>(m_data),
                       context);
}

int PcreScan::searchPiece(qsizetype offset, quint32 options, qsizetype last, qint64 beganMs)
{
    auto *context = static_cast<pcre2_match_context *>(m_context);
    qint64 beganNs = -1;
    for (quint32 limit = m_firstLimit; !t_alwaysWatched;) {
        pcre2_set_match_limit(context, limit);
        const int rc = matchOnce(offset, options, last, false);
        if (rc != PCRE2_ERROR_MATCHLIMIT || limit >= kMatchLimit)
            return rc;
        const qint64 step = beganNs < 0 ? (MatchBudget::coarseMs() - beganMs <= kFastMs ? kFirstStep : 0)
                                        : (fineNs() - beganNs <= kQuickNs ? kStep : 0);
        if (step == 0)
            break;
        if (!m_budget->keepGoing())
            return PCRE2_ERROR_CALLOUT;
        limit = quint32(qMin<qint64>(qint64(limit) * step, kMatchLimit));
        beganNs = fineNs();
    }
    // A try that rescans: only the watched search hears the keys while it works. Without it the try
    // is given up as at the engine's limit: a plain one at the full limit could hold the keys for
    // minutes.
    if (!m_pattern.watched())
        return PCRE2_ERROR_MATCHLIMIT;
    // The page may go on being hard there: the next piece starts small.
    m_piece = 1;
    return matchOnce(offset, options, last, true);
}

void PcreScan::adaptPiece(qint64 tookMs, bool wholePiece)
{
    // A match found early in a piece says nothing of how long the whole piece would take.
    if (tookMs <= kFastMs && wholePiece)
        m_piece = qMin(m_piece * 4, kLargestPiece);
    else if (tookMs >= kSlowMs)
        m_piece = qMax<qsizetype>(m_piece / 16, 1);
}

bool PcreScan::matchAt(qsizetype offset, quint32 options)
{
    const qsizetype size = m_subject.size();
    // An anchored retry tries one place; a pattern tied to its starting place is searched whole.
    const bool inPieces = m_budget && !(options & PCRE2_ANCHORED) && !m_pattern.m_startBound;
    int rc = PCRE2_ERROR_NOMATCH;
    for (;;) {
        const qint64 before = m_budget ? MatchBudget::coarseMs() : 0;
        if (m_budget && !m_budget->keepGoing(before)) {
            m_done = true;
            return false;
        }
        // The budget may have let events run: the search is timed from after them. The time since
        // the last search began stands for how long it took (the caller's work between two calls is
        // small), and a piece searched to its end without a match is timed on its own.
        const qint64 began = m_budget ? MatchBudget::coarseMs() : 0;
        if (inPieces && m_lastCall >= 0)
            adaptPiece(before - m_lastCall, false);
        m_lastCall = began;
        const qsizetype last = inPieces ? qMin(offset + m_piece, size) : size;
        rc = m_budget ? searchPiece(offset, options, inPieces ? last : -1, began)
                      : matchOnce(offset, options, -1, false);
        // The budget ended the search while a piece was searched.
        if (rc == PCRE2_ERROR_CALLOUT) {
            m_done = true;
            return false;
        }
        if (inPieces && rc == PCRE2_ERROR_NOMATCH) {
            const qint64 after = MatchBudget::coarseMs();
            adaptPiece(after - began, true);
            m_lastCall = after;
        }
        if (rc != PCRE2_ERROR_NOMATCH || !inPieces || last >= size)
            break;
        // No match starts in this piece: the next one starts after it, never inside a pair.
        offset = last + 1;
        if (offset < size && m_subject.at(offset).isLowSurrogate() && m_subject.at(offset - 1).isHighSurrogate())
            ++offset;
        if (offset > size)
            break;
    }
    if (rc < 0) {
        // No match from a retry after an empty match lets the search go on; anything else ends it.
        if (rc != PCRE2_ERROR_NOMATCH || !(options & PCRE2_ANCHORED))
            m_done = true;
        m_limitHit = isLimit(rc);
        return false;
    }
    auto *data = static_cast<pcre2_match_data *>(m_data);
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
    m_lastEmpty = ovector[0] == ovector[1];
    // A match ending before it starts (\K in a lookahead) must still move the search on.
    m_offset = qMax(qsizetype(ovector[1]), qsizetype(ovector[0]));
    return true;
}

qsizetype PcreScan::start(int group) const
{
    if (group < 0 || group > m_pattern.captureCount() || !m_data)
        return -1;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(static_cast<pcre2_match_data *>(m_data));
    return ovector[2 * group] == PCRE2_UNSET ? -1 : qsizetype(ovector[2 * group]);
}

qsizetype PcreScan::length(int group) const
{
    const qsizetype from = start(group);
    if (from < 0)
        return 0;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(static_cast<pcre2_match_data *>(m_data));
    return qsizetype(ovector[2 * group + 1]) - from;
}
