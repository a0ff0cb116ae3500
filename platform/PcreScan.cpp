#include "platform/PcreScan.h"

#include "platform/MatchBudget.h"

#include <QHash>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Start positions one call of the engine tries at most, under a budget. A piece that went fast
// lets the next one be larger, so an ordinary search over a large page takes a handful of calls;
// a slow one makes the next much smaller, so a page that is hard to search is asked about often.
constexpr qsizetype kLargestPiece = qsizetype(1) << 20;
constexpr qint64 kFastMs = 4;
constexpr qint64 kSlowMs = 16;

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

pcre2_code *compileCode(const QString &pattern, bool ignoreCase)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The offset limit lets a search go in pieces without changing what it finds; it costs the JIT
    // nothing while no limit is set.
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT | (ignoreCase ? PCRE2_CASELESS : 0), &error,
                                     &errorOffset, nullptr);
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

} // namespace

PcrePattern::~PcrePattern()
{
    pcre2_code_free(codeOf(m_code));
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
    auto *context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack_assign(context, nullptr, jitStack());
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    m_context = context;
}

PcreScan::~PcreScan()
{
    pcre2_match_data_free(static_cast<pcre2_match_data *>(m_data));
    pcre2_match_context_free(static_cast<pcre2_match_context *>(m_context));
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

int PcreScan::matchOnce(qsizetype offset, quint32 options)
{
    return pcre2_match(codeOf(m_pattern.m_code), reinterpret_cast<PCRE2_SPTR>(m_subject.utf16()),
                       PCRE2_SIZE(m_subject.size()), PCRE2_SIZE(offset), options | PCRE2_NO_UTF_CHECK,
                       static_cast<pcre2_match_data *>(m_data), static_cast<pcre2_match_context *>(m_context));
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
    auto *context = static_cast<pcre2_match_context *>(m_context);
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
        // One reading of the clock a call: the time since the last call began stands for how long
        // that call took (the caller's work between two calls is small), and a piece searched to
        // its end without a match is timed on its own.
        if (inPieces && m_lastCall >= 0)
            adaptPiece(before - m_lastCall, false);
        m_lastCall = before;
        const qsizetype last = inPieces ? qMin(offset + m_piece, size) : size;
        pcre2_set_offset_limit(context, inPieces ? PCRE2_SIZE(last) : PCRE2_UNSET);
        rc = matchOnce(offset, options);
        if (inPieces && rc == PCRE2_ERROR_NOMATCH) {
            const qint64 after = MatchBudget::coarseMs();
            adaptPiece(after - before, true);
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
