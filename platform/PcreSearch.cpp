#include "platform/PcreSearch.h"

#include "platform/EngineMemory.h"
#include "platform/EngineStop.h"
#include "platform/PcrePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

static_assert(PcreSearch::kUnset == PCRE2_UNSET);

namespace {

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

PcreSearch::PcreSearch(const PcrePattern &pattern, QStringView subject, EngineStop *stop, quint64 ticket,
                       const Position &from)
    : m_pattern(pattern), m_subject(subject), m_stop(stop), m_ticket(ticket), m_at(from)
{
    if (!pattern.isValid()) {
        m_done = true;
        return;
    }
    // A search that may be left by the jump keeps what it allocates where the jump cannot lose it.
    if (stop)
        m_memory = std::make_unique<EngineMemory>(*stop);
    auto *allocator = static_cast<pcre2_general_context *>(m_memory ? m_memory->context() : nullptr);
    m_data = pcre2_match_data_create_from_pattern(static_cast<pcre2_code *>(pattern.code()), allocator);
    auto *context = pcre2_match_context_create(allocator);
    pcre2_jit_stack_assign(context, nullptr, jitStack());
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    pcre2_set_heap_limit(context, kHeapLimitKiB);
    m_context = context;
}

PcreSearch::~PcreSearch()
{
    pcre2_match_data_free(static_cast<pcre2_match_data *>(m_data));
    pcre2_match_context_free(static_cast<pcre2_match_context *>(m_context));
}

const std::size_t *PcreSearch::ovector() const
{
    return pcre2_get_ovector_pointer(static_cast<pcre2_match_data *>(m_data));
}

int PcreSearch::ovectorSize() const
{
    return 2 * (m_pattern.captureCount() + 1);
}

PcreSearch::Step PcreSearch::next()
{
    if (m_done)
        return m_end;
    if (!m_at.started) {
        const Step first = matchAt(0, 0);
        m_at.started = first != Step::GivenUp;
        return first;
    }
    if (m_at.lastEmpty) {
        // After an empty match: a longer one from the same place, else on from the next character.
        const Step longer = matchAt(m_at.offset, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
        if (longer != Step::End || m_done)
            return longer;
        const bool pair = m_at.offset + 1 < m_subject.size() && m_subject.at(m_at.offset).isHighSurrogate() &&
                          m_subject.at(m_at.offset + 1).isLowSurrogate();
        m_at.offset += pair ? 2 : 1;
        m_at.lastEmpty = false;
        if (m_at.offset > m_subject.size()) {
            m_done = true;
            return m_end;
        }
    }
    return matchAt(m_at.offset, 0);
}

PcreSearch::Step PcreSearch::matchAt(qsizetype offset, quint32 options)
{
    const auto match = [&] {
        return pcre2_match(static_cast<pcre2_code *>(m_pattern.code()), reinterpret_cast<PCRE2_SPTR>(m_subject.utf16()),
                           PCRE2_SIZE(m_subject.size()), PCRE2_SIZE(offset), options | PCRE2_NO_UTF_CHECK,
                           static_cast<pcre2_match_data *>(m_data), static_cast<pcre2_match_context *>(m_context));
    };
    int rc = PCRE2_ERROR_NOMATCH;
    if (!m_stop) {
        rc = match();
    } else if (!m_stop->call(m_ticket, match, rc)) {
        // Left by the jump, the match data may point at memory half handed over: all it held goes
        // at once, and it is not used again.
        m_data = nullptr;
        m_context = nullptr;
        m_memory->releaseAll();
        m_done = true;
        m_end = Step::GivenUp;
        return m_end;
    }
    if (rc < 0) {
        // No match from a retry after an empty match lets the search go on; anything else ends it.
        if (rc == PCRE2_ERROR_NOMATCH && (options & PCRE2_ANCHORED))
            return Step::End;
        m_done = true;
        m_end = isLimit(rc) ? Step::Limit : Step::End;
        return m_end;
    }
    const PCRE2_SIZE *found = ovector();
    m_at.lastEmpty = found[0] == found[1];
    // A match ending before it starts (\K in a lookahead) must still move the search on.
    m_at.offset = qMax(qsizetype(found[1]), qsizetype(found[0]));
    return Step::Match;
}
