#include "webtext/CHtmlTag2.h"

#include "platform/MatchBudget.h"
#include "platform/ScanPace.h"

#include <algorithm>
#include <limits>

namespace {

struct BusyGuard {
    explicit BusyGuard(int &count) : m_count(count) { ++m_count; }
    ~BusyGuard() { --m_count; }
    int &m_count;
};

// The pace of one scan, lent to the scanner while it lives.
struct PaceGuard {
    PaceGuard(ScanPace *&slot, ScanPace &pace) : m_slot(slot), m_outer(slot) { m_slot = &pace; }
    ~PaceGuard() { m_slot = m_outer; }
    ScanPace *&m_slot;
    ScanPace *m_outer;
};

// Elements of a whole page held at once by a pass over it.
constexpr qint64 kWindow = 4096;

// What table entries hold of the page's room, in the units MatchBudget::keep counts.
template <typename T> constexpr qsizetype unitsOf(qsizetype count)
{
    return count * qsizetype(sizeof(T) / 2);
}

} // namespace

CHtmlTag2::CHtmlTag2() = default;
CHtmlTag2::~CHtmlTag2() = default;

CHtmlTag2 &CHtmlTag2::forWholeText()
{
    static CHtmlTag2 scanner;
    return scanner;
}

CHtmlTag2 &CHtmlTag2::forElementText()
{
    static CHtmlTag2 scanner;
    return scanner;
}

RegExp &CHtmlTag2::regex()
{
    if (!m_regex)
        m_regex = std::make_unique<RegExp>();
    return *m_regex;
}

const CHtmlTag2::Span *CHtmlTag2::MatchList::firstFrom(qint32 from) const
{
    const auto it =
        std::lower_bound(spans.cbegin(), spans.cend(), from, [](const Span &m, qint32 pos) { return m.first < pos; });
    return it == spans.cend() ? nullptr : &*it;
}

// The scan asks "where is the first match at or after this point" once per element. Every question
// is asked right after a ">" (the end of a start tag), and none of these patterns can match across a
// ">" that is not its last character, so a search that begins there finds what a search of the
// whole text finds. Plain names are searched from there, up to `before` (a match that starts later
// does not matter to the caller), which for a feed item is a few tags. When those searches together
// have looked through more characters than the text holds (a page of elements without end tags),
// the pattern is matched once over the whole text instead, so that a scan stays linear.
std::optional<CHtmlTag2::Span> CHtmlTag2::firstMatch(MatchList &list, Pattern pattern, qint32 from, qint32 before)
{
    const qint64 length = m_text.size();
    if (!list.made && (m_plainName || pattern == Pattern::AnyTag)) {
        qint32 pos = from;
        std::optional<Span> match;
        eachOpen(from, [&](qint32 at) {
            if (at >= before)
                return false;
            list.looked += at - pos + 1;
            pos = at + 1;
            if (list.looked > length)
                return false;
            if (const qint32 found = matchLengthAt(pattern, at); found > 0) {
                match = Span{at, found};
                return false;
            }
            return true;
        });
        if (match)
            return match;
        if (list.looked <= length)
            return std::nullopt;
    }
    if (!list.made) {
        list.spans = findAll(pattern);
        list.made = true;
        if (m_pace)
            m_pace->hold(unitsOf<Span>(qsizetype(list.spans.size())));
    }
    const Span *found = list.firstFrom(from);
    return found && found->first < before ? std::optional<Span>(*found) : std::nullopt;
}

bool CHtmlTag2::begin(const QString &tag_name, const QString &text)
{
    if (tag_name.trimmed().isEmpty())
        return false;
    if (text.size() != m_text.size() || (text.constData() != m_text.constData() && text != m_text)) {
        m_opensKnown = Opens::Unknown;
        m_opens = std::vector<qint32>();
        m_openFrom = -1;
        m_openAt = -1;
        m_closeFrom = 1;
        m_closeAt = 0;
    }
    m_text = text;
    m_count = 0;
    m_tags.clear();
    m_inline.clear();
    m_args.reset(&m_text);
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    m_name = tag_name;
    m_plainName = isPlainName(tag_name);
    // Positions are 32-bit and 1-based, one past the end included.
    return m_text.size() <= std::numeric_limits<qint32>::max() - 2;
}

qint32 CHtmlTag2::scanWindow(qint32 from, qint64 most)
{
    dropWindow();
    std::vector<Span> starts = findAll(Pattern::Start, from, most < 0 ? -1 : most + 1);
    qint32 next = -1;
    if (most >= 0 && qint64(starts.size()) > most) {
        next = starts.back().first;
        starts.pop_back();
    }
    const qsizetype startUnits = unitsOf<Span>(qsizetype(starts.capacity()));
    m_pace->hold(startUnits);
    if (const MatchBudget *budget = m_pace->budget())
        m_args.setRoom(budget->keptRoom());
    m_tags.reserve(qsizetype(starts.size()) + 1);
    for (const Span &start : starts) {
        // A stopped page keeps the elements scanned so far; its reader gives it up as a whole.
        if (!m_pace->step(start.length) || !m_pace->hold(unitsOf<TagElement>(1)))
            break;
        m_windowUnits += unitsOf<TagElement>(1);
        const qsizetype inlineBefore = qsizetype(m_inline.size());
        const qsizetype argsBefore = m_args.heldUnits();
        scanElement(start);
        const qsizetype held =
            unitsOf<InlineTag>(qsizetype(m_inline.size()) - inlineBefore) + m_args.heldUnits() - argsBefore;
        // Attributes past the page's room leave the tag unread, and the page's work ends out of room.
        if (!m_pace->hold(m_args.outOfRoom() ? MatchBudget::kMaxTextGrowth * 4 : held))
            break;
        m_windowUnits += held;
    }
    m_pace->letGo(startUnits);
    if (m_pace->ended())
        next = -1;
    TagElement endMarker;
    endMarker.positions[1] = (next >= 0 ? next : qint32(m_text.size())) + 1;
    m_tags.append(endMarker);
    m_args.finishParsing();
    return next;
}

void CHtmlTag2::dropWindow()
{
    m_count = 0;
    m_tags.clear();
    m_inline.clear();
    m_args.reset(&m_text);
    if (m_pace)
        m_pace->letGo(m_windowUnits);
    m_windowUnits = 0;
}

qint32 CHtmlTag2::Initialize(const QString &tag_name, const QString &text)
{
    if (m_busy > 0)
        return 0;
    BusyGuard busy(m_busy);
    if (!begin(tag_name, text))
        return 0;
    ScanPace pace;
    const PaceGuard paced(m_pace, pace);
    scanWindow(0, -1);
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    // The table stays with the scanner; the room it took is the page's again once the scan is done.
    m_windowUnits = 0;
    if (m_count == 0)
        m_tags.clear();
    return m_count;
}

bool CHtmlTag2::forEach(const QString &tag_name, const QString &text, const Between &between, const Each &each)
{
    if (m_busy > 0)
        return false;
    BusyGuard busy(m_busy);
    if (!begin(tag_name, text))
        return between(QStringView(text));
    ScanPace pace;
    const PaceGuard paced(m_pace, pace);
    qint32 from = 1; // 1-based: where the text not yet given begins
    bool whole = true;
    for (qint32 window = 0; window >= 0 && whole;) {
        window = scanWindow(window, kWindow);
        for (qint32 i = 1; i <= m_count && whole; ++i) {
            const TagElement &el = m_tags.at(i - 1);
            const qint32 to = el.positions[1];
            whole = between(to > from ? QStringView(m_text).mid(from - 1, to - from) : QStringView()) && each(i) &&
                    pace.step();
            from = el.positions[4];
        }
        whole = whole && !pace.ended();
    }
    if (whole)
        whole = between(QStringView(m_text).mid(std::min<qint32>(from - 1, qint32(m_text.size()))));
    // The text stays, as after Initialize, so that a pass over it for another name finds its "<"
    // listed; release() lets it go.
    dropWindow();
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    return whole;
}

QString CHtmlTag2::replaceEach(const QString &tag_name, const QString &text,
                               const std::function<QString(qint32 i)> &replacement, bool *complete)
{
    // Nothing is copied until the first element comes: a text without one is given back as it is.
    QString out;
    QStringView before;
    bool any = false;
    // What the replacements add past the text they stand for counts against the page's room.
    ScanPace room;
    qsizetype grown = 0;
    const bool whole = forEach(
        tag_name, text,
        [&](QStringView piece) {
            if (any)
                out += piece;
            else
                before = piece;
            return true;
        },
        [&](qint32 i) {
            if (!any)
                out += before;
            any = true;
            out += replacement(i);
            const qsizetype now = out.size() - (element(i)->positions[4] - 1);
            if (now > grown && !room.grow(now - grown))
                return false;
            grown = std::max(grown, now);
            return true;
        });
    if (complete)
        *complete = whole;
    if (!any)
        return whole ? text : before.toString();
    return out;
}

void CHtmlTag2::scanElement(const Span &start)
{
    ++m_count;
    TagElement el;
    el.positions[1] = start.first + 1;
    // The start tag ends at its first ">": a "/" or ">" right after it begins the element's text, as
    // in a feed's "<link>/news/1.html</link>".
    if (const qsizetype close = QStringView(m_text).mid(start.first, start.length).indexOf(u'>'); close >= 0)
        el.positions[2] = el.positions[1] + qint32(close) + 1;
    else
        el.positions[2] = m_args.parse(start.first + start.length, el.args) + 1;
    const qint32 rest = el.positions[2] - 1; // 0-based start of the text after the start tag

    const std::optional<Span> end = firstMatch(m_endTags, Pattern::End, rest);
    bool closed = false;
    if (end) {
        el.positions[3] = end->first + 1;
        el.positions[4] = el.positions[3] + end->length;
        // A start tag of the same name inside the text makes this element one without an end tag.
        const std::optional<Span> inner = firstMatch(m_sameStarts, Pattern::SameStart, rest, end->first);
        closed = !inner || inner->first + inner->length > end->first;
    }
    if (closed) {
        collectInlineTags(el);
    } else {
        el.positions[3] = el.positions[2];
        el.positions[4] = el.positions[2];
        el.no_close = true;
        if (const std::optional<Span> next = firstMatch(m_anyTags, Pattern::AnyTag, rest))
            el.positions[4] = el.positions[2] + (next->first - rest);
    }
    m_tags.append(el);
}

void CHtmlTag2::release()
{
    if (m_busy == 0)
        forget();
}

void CHtmlTag2::forget()
{
    m_text = QString();
    m_count = 0;
    m_tags = QList<TagElement>();
    m_inline = std::vector<InlineTag>();
    m_args.reset(nullptr);
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    m_opensKnown = Opens::Unknown;
    m_opens = std::vector<qint32>();
    m_openFrom = -1;
    m_openAt = -1;
    m_closeFrom = 1;
    m_closeAt = 0;
}

void CHtmlTag2::releaseShared()
{
    forWholeText().release();
    forElementText().release();
}

const CHtmlTag2::TagElement *CHtmlTag2::element(qint32 idx) const
{
    if (idx < 1 || idx > m_count || idx > m_tags.size())
        return nullptr;
    return &m_tags.at(idx - 1);
}

QString CHtmlTag2::Replace_Tags(const QStringList &replace_text)
{
    if (m_count == 0 || replace_text.size() != m_count || m_tags.size() != m_count + 1)
        return m_text;
    BusyGuard busy(m_busy);
    ScanPace pace;
    // The whole page is rebuilt: room for all of it at once saves copying it as it grows.
    qsizetype size = m_text.size();
    for (const QString &piece : replace_text)
        size += piece.size();
    QString out;
    out.reserve(size);
    out += QStringView(m_text).left(m_tags.at(0).positions[1] - 1);
    for (qint32 i = 0; i < m_count; ++i) {
        out += replace_text.at(i);
        const qint32 from = m_tags.at(i).positions[4];
        const qint32 to = m_tags.at(i + 1).positions[1];
        // Only malformed text lets the next element begin before this one ends; that piece is left out.
        if (to >= from)
            out += QStringView(m_text).mid(from - 1, to - from);
        if (!pace.step(replace_text.at(i).size() + qMax(to - from, 0) + 1))
            break;
    }
    return out;
}

qint32 CHtmlTag2::Get_NoTagArea(QStringList &area) const
{
    if (m_count == 0 || m_tags.size() != m_count + 1)
        return 0;
    area = QStringList();
    area.reserve(m_count + 1);
    for (qint32 i = 0; i <= m_count; ++i)
        area.append(noTagAreaAt(i).toString());
    return m_count;
}

QStringView CHtmlTag2::noTagAreaAt(qint32 i) const
{
    if (m_count == 0 || m_tags.size() != m_count + 1 || i < 0 || i > m_count)
        return {};
    const qint32 from = i == 0 ? 1 : m_tags.at(i - 1).positions[4];
    const qint32 to = m_tags.at(i).positions[1];
    return to > from ? QStringView(m_text).mid(from - 1, to - from) : QStringView();
}

qint32 CHtmlTag2::Get_Num() const
{
    return m_count;
}

QString CHtmlTag2::Get_Arg(qint32 idx, const QString &arg_name)
{
    const TagElement *el = element(idx);
    return el ? m_args.value(el->args, TagArgParser::lowerCase(arg_name)) : QString();
}

QString CHtmlTag2::Get_Text(qint32 idx)
{
    const TagElement *el = element(idx);
    if (!el || el->textLength() <= 0)
        return QString();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qint32 from = el->textStart();
    qint32 to = from + el->textLength();
    while (from < to && blank(m_text.at(from)))
        ++from;
    while (to > from && blank(m_text.at(to - 1)))
        --to;
    return m_text.mid(from, to - from);
}

bool CHtmlTag2::Get_Position(qint32 idx, std::array<qint32, 5> &pos) const
{
    const TagElement *el = element(idx);
    if (!el)
        return false;
    pos = el->positions;
    return true;
}

bool CHtmlTag2::IsTagInline(qint32 idx) const
{
    const TagElement *el = element(idx);
    return el && el->inlineCount > 0;
}

bool CHtmlTag2::IsNoClose(qint32 idx) const
{
    const TagElement *el = element(idx);
    return el && el->no_close;
}

qint32 CHtmlTag2::Get_InlineTagNum(qint32 idx) const
{
    const TagElement *el = element(idx);
    return el ? el->inlineCount : 0;
}

const CHtmlTag2::InlineTag *CHtmlTag2::inlineTag(qint32 idx, qint32 itag_idx) const
{
    const TagElement *el = element(idx);
    if (!el || itag_idx < 1 || itag_idx > el->inlineCount)
        return nullptr;
    return &m_inline[size_t(el->inlineFirst) + size_t(itag_idx - 1)];
}

QString CHtmlTag2::Get_InlineTagAll(qint32 idx, qint32 itag_idx) const
{
    const InlineTag *tag = inlineTag(idx, itag_idx);
    return tag ? m_text.mid(tag->start, tag->length) : QString();
}

QString CHtmlTag2::Get_InlineTagName(qint32 idx, qint32 itag_idx) const
{
    const InlineTag *tag = inlineTag(idx, itag_idx);
    return tag ? m_text.mid(tag->nameStart, tag->nameLength).toLower() : QString();
}

QString CHtmlTag2::Convert_CDATA(const QString &text)
{
    if (text.size() > std::numeric_limits<qint32>::max() - 2)
        return text;
    MatchList starts;
    starts.spans = cdataMarks(text, true);
    if (starts.spans.empty())
        return text;
    MatchList ends;
    ends.spans = cdataMarks(text, false);

    const QStringView all(text);
    QString out = text.left(starts.spans.front().first);
    const Span *start = &starts.spans.front();
    while (start) {
        const qint32 content = start->first + start->length;
        const Span *end = ends.firstFrom(content);
        if (!end) {
            out += all.mid(content);
            break;
        }
        QString section = all.mid(content, end->first - content).toString();
        section.replace(u'<', QStringLiteral("&lt;"));
        section.replace(u'>', QStringLiteral("&gt;"));
        out += section;
        const qint32 after = end->first + end->length;
        // A start mark inside a section is part of that section's content.
        start = starts.firstFrom(after);
        out += all.mid(after, start ? start->first - after : -1);
    }
    return out;
}
