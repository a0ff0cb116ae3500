#include "platform/PcrePattern.h"

#include <QHash>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

pcre2_code *patternCode(void *code)
{
    return static_cast<pcre2_code *>(code);
}

pcre2_code *compileCode(const QString &pattern, bool ignoreCase, bool jit)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | (ignoreCase ? PCRE2_CASELESS : 0), &error, &errorOffset, nullptr);
    // Without the JIT the interpreter still matches, only slower.
    if (code && jit)
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return code;
}

bool isWhite(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Where a quantifier starting at `i` ends, or -1 when none starts there.
qsizetype quantifierEnd(const QString &p, qsizetype i)
{
    if (i >= p.size())
        return -1;
    const QChar c = p.at(i);
    if (c == u'*' || c == u'+' || c == u'?')
        return i + 1;
    if (c != u'{')
        return -1;
    qsizetype j = i + 1;
    while (j < p.size() && (p.at(j).isDigit() || p.at(j) == u','))
        ++j;
    return j > i + 1 && j < p.size() && p.at(j) == u'}' ? j + 1 : -1;
}

// Whether a group is repeated possessively, "(…)*+" or "(…){2,}+". Escapes, \Q…\E and character
// classes are stepped over; a doubtful place counts as one, which only costs speed.
bool repeatsAGroupPossessively(const QString &p)
{
    const auto skipWhite = [&p](qsizetype i) {
        while (i < p.size() && isWhite(p.at(i)))
            ++i;
        return i;
    };
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == u'\\' && i + 1 < p.size() && p.at(i + 1) == u'Q') {
            const qsizetype end = p.indexOf(QLatin1String("\\E"), i + 2);
            i = end < 0 ? p.size() : end + 1;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'[') {
            // A "]" first in the class is one of its members.
            i += (i + 1 < p.size() && p.at(i + 1) == u'^') ? 2 : 1;
            if (i < p.size() && p.at(i) == u']')
                ++i;
            while (i < p.size() && p.at(i) != u']') {
                // A POSIX class, "[:alpha:]", holds a "]" of its own.
                const qsizetype posix = p.at(i) == u'[' && i + 1 < p.size() && p.at(i + 1) == u':'
                                            ? p.indexOf(QLatin1String(":]"), i + 2)
                                            : -1;
                i = posix >= 0 ? posix + 2 : i + (p.at(i) == u'\\' ? 2 : 1);
            }
        } else if (c == u')') {
            const qsizetype end = quantifierEnd(p, skipWhite(i + 1));
            if (end >= 0 && skipWhite(end) < p.size() && p.at(skipWhite(end)) == u'+')
                return true;
        }
    }
    return false;
}

int captureCountOf(pcre2_code *code)
{
    uint32_t count = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

} // namespace

PcrePattern::~PcrePattern()
{
    pcre2_code_free(patternCode(m_code));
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
    // The JIT of this PCRE2 keeps a group repeated possessively as an earlier start position left
    // it, where the group took no part in the match; the interpreter reads it as unset.
    if (pcre2_code *code = compileCode(pattern, ignoreCase, !repeatsAGroupPossessively(pattern))) {
        compiled->m_code = code;
        compiled->m_captures = captureCountOf(code);
        size_t jitSize = 0;
        compiled->m_jit = pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
    }
    forCase.insert(pattern, compiled);
    return compiled;
}
