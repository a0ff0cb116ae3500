#include "webtext/ReadingCap.h"

#include <algorithm>

namespace {

// The marks a line loses: a line split, a headline, the end of the title, and the two halves of an
// attachment mark; each is matched in any letter case, as some passes over the text match them.
constexpr std::u16string_view kHiddenMarks[] = {u"&_rr;", u"&_hl;", u"&header_end;", u"<&&添", u"付&&>"};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}

bool isOpener(char16_t c)
{
    return c == u'〈' || c == u'《' || c == u'〔';
}

bool isCloser(char16_t c)
{
    return c == u'〉' || c == u'》' || c == u'〕';
}

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

namespace ReadingCap {

qsizetype limitFor(const QString &header)
{
    return 2 * kBytes + 1 + header.size();
}

Shown::Shown(Kind kind, qsizetype limit) : m_kind(kind), m_limit(limit) {}

qsizetype Shown::add(QStringView piece)
{
    const char16_t *p = piece.utf16();
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (full() || !m_pace.step())
            return i;
        push(p[i]);
    }
    return n;
}

void Shown::push(char16_t c)
{
    if (m_ringSize == kDelay) {
        const Held oldest = m_ring[m_ringStart];
        m_ringStart = (m_ringStart + 1) % kDelay;
        --m_ringSize;
        settle(oldest);
    }
    m_ring[(m_ringStart + m_ringSize) % kDelay] = Held{c, false};
    ++m_ringSize;
    if (c == u';' || c == u'添' || c == u'>')
        hideMarkEndingHere();
}

void Shown::hideMarkEndingHere()
{
    for (const std::u16string_view mark : kHiddenMarks) {
        const int length = int(mark.size());
        if (length > m_ringSize)
            continue;
        const int first = m_ringSize - length;
        bool same = true;
        for (int k = 0; k < length && same; ++k)
            same = lower(m_ring[(m_ringStart + first + k) % kDelay].c) == mark[size_t(k)];
        if (!same)
            continue;
        for (int k = 0; k < length; ++k)
            m_ring[(m_ringStart + first + k) % kDelay].hidden = true;
        return;
    }
}

void Shown::settle(Held h)
{
    const char16_t c = h.c;
    if (h.hidden || isBlank(c) || QChar::isHighSurrogate(c))
        return;
    if (m_kind == Kind::Marked && isOpener(c)) {
        if (m_openers == 0) {
            m_opener = c;
            m_openers = 1;
            m_first = m_second = 0;
            m_broken = false;
        } else if (c == m_opener && m_openers == 1) {
            m_openers = 2;
        } else {
            m_broken = true;
        }
        return;
    }
    if (m_kind == Kind::Marked && isCloser(c)) {
        // An anchor shows its text, which may be empty; a link or mail mark what the comment above says.
        const bool pair = (m_opener == u'〈' && c == u'〉') || (m_opener == u'《' && c == u'》');
        if (m_openers > 0 && pair && !m_broken)
            m_count += m_openers == 1 ? m_first : std::min(m_first, m_second);
        m_openers = 0;
        return;
    }
    if (m_openers == 0)
        ++m_count;
    else if (m_openers == 1)
        ++m_first;
    else
        ++m_second;
}

QString cut(QString text, Shown::Kind kind, qsizetype limit, bool &cut)
{
    Shown shown(kind, limit);
    const qsizetype keep = shown.add(text);
    cut = keep < text.size();
    if (cut)
        text.truncate(keep);
    return text;
}

} // namespace ReadingCap
