#include "speech/Graphemes.h"

#include "speech/CharacterClass.h"

#include <cstdint>

#include <unicode/ubrk.h>

Graphemes::Graphemes(QStringView text) : m_text(text)
{
    if (text.size() > INT32_MAX)
        return;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *it =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    if (U_SUCCESS(status))
        m_iterator = it;
    else if (it)
        ubrk_close(it);
}

Graphemes::~Graphemes()
{
    if (m_iterator)
        ubrk_close(static_cast<UBreakIterator *>(m_iterator));
}

QStringView Graphemes::next()
{
    if (m_from >= m_text.size())
        return {};
    qsizetype to = m_text.size();
    // Without ICU's iterator (short of memory, or a text past its reach), code point by code point.
    if (m_iterator) {
        // The iterator stands where the last cluster ended.
        const int32_t end = ubrk_next(static_cast<UBreakIterator *>(m_iterator));
        if (end != UBRK_DONE)
            to = end;
    } else {
        qsizetype width = 1;
        CharacterClass::codeAt(m_text, m_from, &width);
        to = m_from + width;
    }
    const QStringView cluster = m_text.mid(m_from, to - m_from);
    m_from = to;
    return cluster;
}

QStringView Graphemes::at(qsizetype from)
{
    if (from < 0 || from >= m_text.size())
        return {};
    m_from = from;
    if (m_iterator) {
        // From here the iterator goes on as next() expects it: standing where this cluster ends.
        const int32_t end = ubrk_following(static_cast<UBreakIterator *>(m_iterator), int32_t(from));
        const qsizetype to = end == UBRK_DONE ? m_text.size() : end;
        m_from = to;
        return m_text.mid(from, to - from);
    }
    return next();
}
