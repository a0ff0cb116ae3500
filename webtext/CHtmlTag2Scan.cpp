// The pattern matching of the tag scanner. Names are pattern fragments, but nearly every name asked
// for is a plain word ("item", "a", "dc:date"); for those the patterns are matched by hand, which
// spares a regular-expression pass over the whole text per pattern and the match objects it makes.
// The hand matching answers exactly what the patterns do under case-insensitive Unicode matching,
// where "k" also matches the Kelvin sign and "s" the long s. Any other name goes through RegExp.

#include "webtext/CHtmlTag2.h"
#include "webtext/MarkupScanDetail.h"
#include "webtext/TextTrim.h"

#include "platform/ScanPace.h"

#include <algorithm>

namespace {

const QString blankClass = QStringLiteral("[ \\r\\n\\t]");

using MarkupScanDetail::isAsciiLetter;
using MarkupScanDetail::sameLetter;

// The class [a-z-] under case-insensitive matching.
bool isInlineNameChar(char16_t c)
{
    return isAsciiLetter(c) || c == u'-' || c == 0x212A || c == 0x017F;
}

} // namespace

bool CHtmlTag2::isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u':' && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

QString CHtmlTag2::patternText(Pattern pattern) const
{
    switch (pattern) {
    case Pattern::Start:
        return QStringLiteral("<") + blankClass + QStringLiteral("*") + m_name + QStringLiteral("[ \\r\\n\\t/>]+");
    case Pattern::End:
        // The optional part is written as an alternative: the same matches, without the backtracking
        // that makes "</name " repeated without any ">" take quadratic time.
        return QStringLiteral("<") + blankClass + QStringLiteral("*/") + blankClass + QStringLiteral("*") + m_name +
               QStringLiteral("(>|") + blankClass + QStringLiteral("[^>]*>)");
    case Pattern::SameStart:
        return QStringLiteral("<") + blankClass + QStringLiteral("*") + m_name +
               QStringLiteral("(>|[ \\r\\n\\t/][^>]*>)");
    case Pattern::AnyTag:
        break;
    }
    return QStringLiteral("<[^>]+>");
}

inline qint32 CHtmlTag2::blanksEnd(qint32 at) const
{
    const qint32 n = qint32(m_text.size());
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.constData());
    while (at < n && TextTrim::isBlank(t[at]))
        ++at;
    return at;
}

inline qint32 CHtmlTag2::nameEndAt(qint32 at) const
{
    const qint32 len = qint32(m_name.size());
    if (qint64(at) + len > m_text.size())
        return -1;
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.constData()) + at;
    const char16_t *name = reinterpret_cast<const char16_t *>(m_name.constData());
    for (qint32 i = 0; i < len; ++i) {
        if (!sameLetter(name[i], t[i]))
            return -1;
    }
    return at + len;
}

qint32 CHtmlTag2::nextCloseAt(qint32 from)
{
    const qint32 n = qint32(m_text.size());
    if (from >= n)
        return n;
    if (from >= m_closeFrom && from <= m_closeAt)
        return m_closeAt;
    const qsizetype found = QStringView(m_text).indexOf(u'>', from);
    m_closeFrom = from;
    m_closeAt = found < 0 ? n : qint32(found);
    return m_closeAt;
}

// The length of the pattern's match that begins with the "<" at `at`; 0 when there is none.
qint32 CHtmlTag2::matchLengthAt(Pattern pattern, qint32 at)
{
    const qint32 n = qint32(m_text.size());
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.constData());
    // "[^>]*>" from `from`: up to the next ">", if there is one.
    const auto closedFrom = [&](qint32 from) {
        const qint32 close = nextCloseAt(from);
        return close < n ? close + 1 - at : 0;
    };
    if (pattern == Pattern::AnyTag)
        return at + 1 < n && t[at + 1] != u'>' ? closedFrom(at + 1) : 0;

    qint32 j = blanksEnd(at + 1);
    if (pattern == Pattern::End) {
        if (j >= n || t[j] != u'/')
            return 0;
        j = blanksEnd(j + 1);
    }
    const qint32 e = nameEndAt(j);
    if (e < 0 || e >= n)
        return 0;
    const char16_t c = t[e];
    switch (pattern) {
    case Pattern::Start: {
        qint32 k = e;
        while (k < n && (TextTrim::isBlank(t[k]) || t[k] == u'/' || t[k] == u'>'))
            ++k;
        return k > e ? k - at : 0;
    }
    case Pattern::End:
        if (c == u'>')
            return e + 1 - at;
        return TextTrim::isBlank(c) ? closedFrom(e + 1) : 0;
    case Pattern::SameStart:
        if (c == u'>')
            return e + 1 - at;
        return TextTrim::isBlank(c) || c == u'/' ? closedFrom(e + 1) : 0;
    case Pattern::AnyTag:
        break;
    }
    return 0;
}

std::vector<CHtmlTag2::Span> CHtmlTag2::findAll(Pattern pattern, qint32 from, qint64 most, qint32 *reached,
                                                qint32 until)
{
    std::vector<Span> spans;
    if (reached)
        *reached = qint32(m_text.size());
    if (until < 0)
        until = qint32(m_text.size());
    const auto full = [&] { return most >= 0 && qint64(spans.size()) >= most; };
    if (!m_plainName && pattern != Pattern::AnyTag) {
        RegExp &re = regex();
        re.Pattern = patternText(pattern);
        re.IgnoreCase = true;
        re.Global = true;
        re.forEach(m_text, [&](QStringView before, QStringView match) {
            const qint32 at = qint32(match.data() - m_text.constData());
            if (at >= until)
                return false;
            if (at >= from)
                spans.push_back(Span{at, qint32(match.size())});
            if (full() || !m_pace || m_pace->step(before.size() + match.size()))
                return !full();
            if (reached)
                *reached = at;
            return false;
        });
        return spans;
    }
    qint32 pos = from;
    qint32 looked = from;
    eachOpen(from, [&](qint32 at) {
        if (full() || at >= until)
            return false;
        if (m_pace && !m_pace->step(at - looked + 1)) {
            if (reached)
                *reached = at;
            return false;
        }
        looked = at;
        if (at >= pos) {
            if (const qint32 length = matchLengthAt(pattern, at); length > 0) {
                spans.push_back(Span{at, length});
                pos = at + length;
            }
        }
        return true;
    });
    return spans;
}

template <typename Visit> void CHtmlTag2::eachOpen(qint32 from, Visit visit)
{
    const qint32 first = nextOpenAt(from);
    if (m_opensKnown == Opens::Listed) {
        for (size_t i = m_openIndex; i < m_opens.size(); ++i) {
            if (!visit(m_opens[i]))
                return;
        }
        return;
    }
    for (qint32 at = first; at >= 0; at = nextOpenAt(at + 1)) {
        if (!visit(at))
            return;
    }
}

qint32 CHtmlTag2::nextOpenAt(qint32 from)
{
    if (m_opensKnown == Opens::Unknown) {
        const QStringView text(m_text);
        m_opens.clear();
        for (qsizetype at = text.indexOf(u'<'); at >= 0 && qsizetype(m_opens.size()) <= kMostListedOpens;
             at = text.indexOf(u'<', at + 1))
            m_opens.push_back(qint32(at));
        m_opensKnown = qsizetype(m_opens.size()) <= kMostListedOpens ? Opens::Listed : Opens::Searched;
        if (m_opensKnown == Opens::Searched)
            m_opens = std::vector<qint32>();
    }
    if (m_opensKnown == Opens::Listed) {
        // Mostly the one after the last answer.
        const size_t n = m_opens.size();
        size_t i = m_openIndex < n && m_opens[m_openIndex] < from ? m_openIndex + 1 : m_openIndex;
        if (i > n || (i < n && m_opens[i] < from) || (i > 0 && i <= n && m_opens[i - 1] >= from))
            i = size_t(std::lower_bound(m_opens.cbegin(), m_opens.cend(), from) - m_opens.cbegin());
        m_openIndex = i;
        return i < n ? m_opens[i] : -1;
    }
    if (from >= m_openFrom && m_openFrom >= 0 && (m_openAt < 0 || from <= m_openAt))
        return m_openAt;
    const qsizetype found = from < m_text.size() ? QStringView(m_text).indexOf(u'<', from) : -1;
    m_openFrom = from;
    m_openAt = qint32(found);
    return m_openAt;
}

// The tags inside an element's text: "<", blanks, a name of letters and hyphens, then anything up to
// a ">" that is still inside the text.
void CHtmlTag2::collectInlineTags(TagElement &el)
{
    el.inlineFirst = qint32(m_inline.size());
    if (el.textLength() <= 0)
        return;
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.constData());
    const qint32 end = el.textStart() + el.textLength();
    qint32 pos = el.textStart();
    eachOpen(pos, [&](qint32 at) {
        if (at >= end)
            return false;
        if (at < pos)
            return true;
        qint32 j = at + 1;
        while (j < end && TextTrim::isBlank(t[j]))
            ++j;
        qint32 k = j;
        while (k < end && isInlineNameChar(t[k]))
            ++k;
        if (k == j)
            return true;
        const qint32 close = nextCloseAt(k);
        if (close >= end)
            return true;
        m_inline.push_back(InlineTag{j, k - j, at, close + 1 - at});
        ++el.inlineCount;
        pos = close + 1;
        return true;
    });
    // Asked for inside a pass, the table counts against the page's room with the window's.
    if (m_pace) {
        m_pace->step(el.textLength());
        const qsizetype units = qsizetype(el.inlineCount) * qsizetype(sizeof(InlineTag) / 2);
        if (m_pace->hold(units))
            m_windowUnits += units;
    }
}

std::vector<CHtmlTag2::Span> CHtmlTag2::cdataMarks(QStringView text, bool opening)
{
    const qsizetype n = text.size();
    const char16_t *t = text.utf16();
    const auto skipBlanks = [&](qsizetype at) {
        while (at < n && TextTrim::isBlank(t[at]))
            ++at;
        return at;
    };
    // The end of `c` then blanks at `at`; -1 when `c` is not there.
    const auto expect = [&](qsizetype at, char16_t c) -> qsizetype {
        return at < n && t[at] == c ? skipBlanks(at + 1) : -1;
    };
    // Where the mark that begins at `at` ends; -1 when there is none.
    const auto markEnd = [&](qsizetype at) -> qsizetype {
        if (!opening) {
            const qsizetype j = expect(at, u']');
            const qsizetype k = j < 0 ? -1 : expect(j, u']');
            return k >= 0 && k < n && t[k] == u'>' ? k + 1 : -1;
        }
        qsizetype j = expect(at, u'<');
        j = j < 0 ? -1 : expect(j, u'!');
        j = j < 0 ? -1 : expect(j, u'[');
        if (j < 0 || j + 5 > n)
            return -1;
        for (const char16_t c : u"CDATA") {
            if (c == 0)
                break;
            if (!sameLetter(c, t[j]))
                return -1;
            ++j;
        }
        j = skipBlanks(j);
        return j < n && t[j] == u'[' ? j + 1 : -1;
    };
    std::vector<Span> spans;
    const char16_t first = opening ? u'<' : u']';
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QChar(first), pos);
        if (at < 0)
            break;
        const qsizetype end = markEnd(at);
        if (end > at) {
            spans.push_back(Span{qint32(at), qint32(end - at)});
            pos = end;
        } else {
            pos = at + 1;
        }
    }
    return spans;
}
