#include "webtext/ReadingCap.h"

#include "webtext/TextTrim.h"

#include <algorithm>

namespace {

// The marks a line loses: a line split, a headline, the end of the title, and the two halves of an
// attachment mark; each is matched in any letter case, as some passes over the text match them.
constexpr std::u16string_view kHiddenMarks[] = {u"&_rr;", u"&_hl;", u"&header_end;", u"<&&添", u"付&&>"};
constexpr qsizetype kLongestMark = 12;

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

// Whether a character is anything but plain text: a blank, a bracket of the marks, the first half of
// a pair, or the first character of a hidden mark.
bool isSpecial(char16_t c)
{
    return c <= u' ' || c == u'&' || c == u'<' || c == u'付' || c == u'\u3000' || (c >= u'〈' && c <= u'〕') ||
           (c >= 0xD800 && c <= 0xDBFF);
}

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The blanks a text begins with, which the article trims.
qsizetype leadingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && TextTrim::isBlank(text.at(n)))
        ++n;
    return n;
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
    if (full() || m_pace.ended())
        return 0;
    qsizetype from = 0;
    // A mark the piece before ended in is told with this piece's first characters.
    if (!m_held.isEmpty()) {
        const qsizetype heldSize = m_held.size();
        const QString head = m_held + piece.left(kLongestMark).toString();
        m_held.clear();
        const bool last = piece.size() <= kLongestMark;
        const qsizetype looked = scan(head, last);
        if (full())
            return std::max<qsizetype>(looked - heldSize, 0);
        if (last)
            return piece.size();
        from = std::max<qsizetype>(looked - heldSize, 0);
    }
    while (from < piece.size()) {
        const QStringView block = piece.mid(from, ScanPace::kUnits);
        const bool last = from + block.size() >= piece.size();
        const qsizetype looked = scan(block, last);
        if (full() || !m_pace.step(block.size()))
            return from + looked;
        // A mark that runs past the block is looked at again from its start with the next one.
        from += looked;
    }
    return piece.size();
}

qsizetype Shown::scan(QStringView text, bool last)
{
    const char16_t *t = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i];
        // Most characters are plain text: counted at once, where a mark holds them or outside.
        if (!isSpecial(c)) {
            if (m_openers == 0) {
                if (++m_count > m_limit)
                    return i + 1;
            } else if (m_openers == 1) {
                ++m_first;
            } else {
                ++m_second;
            }
            continue;
        }
        if (isBlank(c)) {
            if (m_kind == Kind::Plain && m_count > 0 && ++m_blanks > kBlankShare * m_limit)
                return i + 1;
            continue;
        }
        if (QChar::isHighSurrogate(c))
            continue;
        if (c == u'&' || c == u'<' || c == u'付') {
            // A hidden mark here, or one that the rest of the text may still finish.
            qsizetype length = 0;
            bool maybe = false;
            for (const std::u16string_view mark : kHiddenMarks) {
                if (mark.front() != c)
                    continue;
                qsizetype k = 1;
                while (k < qsizetype(mark.size()) && i + k < n && lower(t[i + k]) == mark[size_t(k)])
                    ++k;
                if (k == qsizetype(mark.size())) {
                    length = k;
                    break;
                }
                maybe = maybe || i + k == n;
            }
            if (length > 0) {
                i += length - 1;
                continue;
            }
            if (maybe && last) {
                m_held = text.mid(i).toString();
                return n;
            }
            if (maybe)
                return i;
        }
        count(c);
        if (full())
            return i + 1;
    }
    return n;
}

void Shown::count(char16_t c)
{
    if (isBlank(c) || QChar::isHighSurrogate(c))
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
        // An anchor shows its text, which may be empty; a link or mail mark what the class says.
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
    if (kind == Shown::Kind::Plain)
        text.remove(0, leadingBlanks(text));
    Shown shown(kind, limit);
    const qsizetype keep = shown.add(text);
    cut = keep < text.size();
    if (cut)
        text.truncate(keep);
    return text;
}

QString cutBeforeMarkup(QString html, qsizetype limit, bool &cut)
{
    html.remove(0, leadingBlanks(html));
    Shown shown(Shown::Kind::Plain, limit);
    const char16_t *t = reinterpret_cast<const char16_t *>(html.constData());
    const qsizetype n = html.size();
    cut = false;
    for (qsizetype from = 0; from < n;) {
        const qsizetype end = std::min(n, from + ScanPace::kUnits);
        qsizetype markup = from;
        while (markup < end && t[markup] != u'<' && t[markup] != u'&' && t[markup] != u'%')
            ++markup;
        const qsizetype useful = shown.add(QStringView(html).mid(from, markup - from));
        if (shown.full()) {
            cut = true;
            html.truncate(from + useful);
            return html;
        }
        if (markup < end || shown.ended())
            return html;
        from = end;
    }
    return html;
}

} // namespace ReadingCap
