#include "platform/PcreScan.h"

#include "platform/MatchBudget.h"

#include <QHash>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

pcre2_code *codeOf(void *code)
{
    return static_cast<pcre2_code *>(code);
}

// Items PCRE2 reads only at the very start of a pattern, such as (*UTF) or (*LIMIT_MATCH=n).
qsizetype leadingVerbsEnd(const QString &pattern)
{
    qsizetype pos = 0;
    while (pattern.mid(pos, 2) == QLatin1String("(*")) {
        qsizetype i = pos + 2;
        while (i < pattern.size() &&
               (pattern.at(i).isUpper() || pattern.at(i).isDigit() || pattern.at(i) == u'_' || pattern.at(i) == u'='))
            ++i;
        if (i == pos + 2 || i >= pattern.size() || pattern.at(i) != u')')
            break;
        pos = i + 1;
    }
    return pos;
}

pcre2_code *compileCode(const QString &pattern, bool ignoreCase)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | (ignoreCase ? PCRE2_CASELESS : 0), &error, &errorOffset, nullptr);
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

int onCallout(pcre2_callout_block *, void *budget)
{
    return static_cast<MatchBudget *>(budget)->keepGoing() ? 0 : PCRE2_ERROR_CALLOUT;
}

} // namespace

PcrePattern::~PcrePattern()
{
    pcre2_code_free(codeOf(m_watched));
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
    if (pcre2_code *plain = compileCode(pattern, ignoreCase)) {
        compiled->m_code = plain;
        compiled->m_captures = captureCountOf(plain);
        // The watched form has the callout in front of the whole pattern, alternatives included.
        // A pattern the wrapping would change (a comment running to its end, say) is watched only
        // between matches.
        const qsizetype verbs = leadingVerbsEnd(pattern);
        const QString watched =
            pattern.left(verbs) + QLatin1String("(?C1)(?:") + pattern.mid(verbs) + QLatin1Char(')');
        pcre2_code *code = compileCode(watched, ignoreCase);
        if (code && captureCountOf(code) == compiled->m_captures) {
            compiled->m_watched = code;
        } else {
            pcre2_code_free(code);
        }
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
    // The callout costs the engine some of its shortcuts (a character every match needs is no longer
    // looked for first on long texts), so only a watched search carries it.
    m_code = budget && pattern.m_watched ? pattern.m_watched : pattern.m_code;
    m_data = pcre2_match_data_create_from_pattern(codeOf(m_code), nullptr);
    auto *context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack_assign(context, nullptr, jitStack());
    if (budget)
        pcre2_set_callout(context, onCallout, budget);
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
    if (m_budget && !m_budget->keepGoing()) {
        m_done = true;
        return false;
    }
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

bool PcreScan::matchAt(qsizetype offset, quint32 options)
{
    auto *data = static_cast<pcre2_match_data *>(m_data);
    const int rc = pcre2_match(codeOf(m_code), reinterpret_cast<PCRE2_SPTR>(m_subject.utf16()),
                               PCRE2_SIZE(m_subject.size()), PCRE2_SIZE(offset), options | PCRE2_NO_UTF_CHECK, data,
                               static_cast<pcre2_match_context *>(m_context));
    if (rc < 0) {
        // No match from a retry after an empty match lets the search go on; anything else ends it.
        if (rc != PCRE2_ERROR_NOMATCH || !(options & PCRE2_ANCHORED))
            m_done = true;
        return false;
    }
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
