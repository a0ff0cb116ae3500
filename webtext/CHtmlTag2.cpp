#include "webtext/CHtmlTag2.h"

#include "platform/EventYield.h"

#include <algorithm>
#include <limits>

namespace
{

const QString blanks = QStringLiteral("[ \\r\\n\\t]");

struct BusyGuard {
    explicit BusyGuard(int &count) : m_count(count) { ++m_count; }
    ~BusyGuard() { --m_count; }
    int &m_count;
};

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

const RegExpMatch *CHtmlTag2::MatchList::firstFrom(qint32 from) const
{
    const auto it = std::lower_bound(matches.cbegin(), matches.cend(), from,
                                     [](const RegExpMatch &m, qint32 pos) { return m.FirstIndex < pos; });
    return it == matches.cend() ? nullptr : &*it;
}

// The scan asks "where is the first match at or after this point" once per element. Searching the
// rest of the text each time would make a page of elements without end tags cost quadratic time, so
// each pattern is matched once over the whole text. Every question is asked right after a ">" (the
// end of a start tag), and none of these patterns can match across a ">" that is not its last
// character, so no match of the rest is hidden inside an earlier match of the whole.
const CHtmlTag2::MatchList &CHtmlTag2::matchesOf(MatchList &list, const QString &pattern)
{
    if (!list.made) {
        RegExp &re = regex();
        re.Pattern = pattern;
        re.IgnoreCase = true;
        re.Global = true;
        list.matches = re.Execute(m_text);
        list.made = true;
    }
    return list;
}

qint32 CHtmlTag2::Initialize(const QString &tag_name, const QString &text)
{
    if (tag_name.trimmed().isEmpty() || m_busy > 0)
        return 0;
    BusyGuard busy(m_busy);
    m_text = text;
    m_count = 0;
    m_tags.clear();
    m_args.reset(&m_text);
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    // Positions are 32-bit and 1-based, one past the end included.
    if (m_text.size() > std::numeric_limits<qint32>::max() - 2)
        return 0;

    RegExp &re = regex();
    re.Pattern = QStringLiteral("<") + blanks + QStringLiteral("*") + tag_name + QStringLiteral("[ \\r\\n\\t/>]+");
    re.IgnoreCase = true;
    re.Global = true;
    const QList<RegExpMatch> starts = re.Execute(m_text);
    if (starts.isEmpty())
        return 0;

    m_tags.reserve(starts.size() + 1);
    for (const RegExpMatch &start : starts) {
        scanElement(start, tag_name);
        yieldToEventsThrottled();
    }
    TagElement endMarker;
    endMarker.positions[1] = qint32(m_text.size()) + 1;
    m_tags.append(endMarker);
    m_args.finishParsing();
    m_endTags = MatchList();
    m_sameStarts = MatchList();
    m_anyTags = MatchList();
    return m_count;
}

void CHtmlTag2::scanElement(const RegExpMatch &start, const QString &name)
{
    ++m_count;
    TagElement el;
    el.positions[1] = start.FirstIndex + 1;
    if (start.Value.contains(u'>'))
        el.positions[2] = el.positions[1] + start.Length;
    else
        el.positions[2] = m_args.parse(start.FirstIndex + start.Length, el.args) + 1;
    const qint32 rest = el.positions[2] - 1; // 0-based start of the text after the start tag

    // The end-tag pattern is written with its optional part as an alternative: the same matches,
    // without the backtracking that makes "</name " repeated without any ">" take quadratic time.
    const RegExpMatch *end =
        matchesOf(m_endTags, QStringLiteral("<") + blanks + QStringLiteral("*/") + blanks + QStringLiteral("*") + name +
                                 QStringLiteral("(>|") + blanks + QStringLiteral("[^>]*>)"))
            .firstFrom(rest);
    bool closed = false;
    if (end) {
        el.positions[3] = end->FirstIndex + 1;
        el.positions[4] = el.positions[3] + end->Length;
        // A start tag of the same name inside the text makes this element one without an end tag.
        const RegExpMatch *inner = matchesOf(m_sameStarts, QStringLiteral("<") + blanks + QStringLiteral("*") + name +
                                                               QStringLiteral("(>|[ \\r\\n\\t/][^>]*>)"))
                                       .firstFrom(rest);
        closed = !inner || inner->FirstIndex + inner->Length > end->FirstIndex;
    }
    if (closed) {
        el.textStart = rest;
        el.textLength = end->FirstIndex - rest;
        collectInlineTags(el);
    } else {
        el.positions[3] = el.positions[2];
        el.positions[4] = el.positions[2];
        el.no_close = true;
        el.textStart = rest;
        el.textLength = 0;
        if (const RegExpMatch *next = matchesOf(m_anyTags, QStringLiteral("<[^>]+>")).firstFrom(rest)) {
            el.positions[4] = el.positions[2] + (next->FirstIndex - rest);
            el.textLength = next->FirstIndex - rest;
        }
    }
    m_tags.append(el);
}

void CHtmlTag2::collectInlineTags(TagElement &el)
{
    if (el.textLength <= 0)
        return;
    RegExp &re = regex();
    re.Pattern = QStringLiteral("<") + blanks + QStringLiteral("*([a-z-]+)[^>]*>");
    re.IgnoreCase = true;
    re.Global = true;
    const QList<RegExpMatch> found = re.Execute(m_text.mid(el.textStart, el.textLength));
    for (const RegExpMatch &m : found)
        el.inline_tags.append(InlineTag{m.SubMatches.value(0).toLower(), el.textStart + m.FirstIndex, m.Length});
    el.is_inline = !el.inline_tags.isEmpty();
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
    QString out = m_text.left(m_tags.at(0).positions[1] - 1);
    for (qint32 i = 0; i < m_count; ++i) {
        out += replace_text.at(i);
        const qint32 from = m_tags.at(i).positions[4];
        const qint32 to = m_tags.at(i + 1).positions[1];
        // Only malformed text lets the next element begin before this one ends; that piece is left out.
        if (to >= from)
            out += QStringView(m_text).mid(from - 1, to - from);
        yieldToEventsThrottled();
    }
    return out;
}

qint32 CHtmlTag2::Get_NoTagArea(QStringList &area) const
{
    if (m_count == 0 || m_tags.size() != m_count + 1)
        return 0;
    area = QStringList();
    area.reserve(m_count + 1);
    area.append(m_text.left(m_tags.at(0).positions[1] - 1));
    for (qint32 i = 0; i < m_count; ++i) {
        const qint32 from = m_tags.at(i).positions[4];
        const qint32 to = m_tags.at(i + 1).positions[1];
        area.append(to > from ? m_text.mid(from - 1, to - from) : QString());
    }
    return m_count;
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
    if (!el || el->textLength <= 0)
        return QString();
    RegExp &re = regex();
    re.Pattern = QStringLiteral("(^[ \u3000\\t\\r\\n]+|[ \u3000\\t\\r\\n]+$)");
    re.IgnoreCase = true;
    re.Global = true;
    return re.Replace(m_text.mid(el->textStart, el->textLength), QString());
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
    return el && el->is_inline;
}

bool CHtmlTag2::IsNoClose(qint32 idx) const
{
    const TagElement *el = element(idx);
    return el && el->no_close;
}

qint32 CHtmlTag2::Get_InlineTagNum(qint32 idx) const
{
    const TagElement *el = element(idx);
    return el ? qint32(el->inline_tags.size()) : 0;
}

QString CHtmlTag2::Get_InlineTagAll(qint32 idx, qint32 itag_idx) const
{
    const TagElement *el = element(idx);
    if (!el || itag_idx < 1 || itag_idx > el->inline_tags.size())
        return QString();
    const InlineTag &tag = el->inline_tags.at(itag_idx - 1);
    return m_text.mid(tag.start, tag.length);
}

QString CHtmlTag2::Get_InlineTagName(qint32 idx, qint32 itag_idx) const
{
    const TagElement *el = element(idx);
    if (!el || itag_idx < 1 || itag_idx > el->inline_tags.size())
        return QString();
    return el->inline_tags.at(itag_idx - 1).name;
}

QString CHtmlTag2::Convert_CDATA(const QString &text)
{
    RegExp &re = regex();
    re.IgnoreCase = true;
    re.Global = true;
    re.Pattern = QStringLiteral("<[ \\t\\r\\n]*\\![ \\t\\r\\n]*\\[[ \\t\\r\\n]*CDATA[ \\t\\r\\n]*\\[");
    MatchList starts;
    starts.matches = re.Execute(text);
    if (starts.matches.isEmpty())
        return text;
    re.Pattern = QStringLiteral("\\][ \\t\\r\\n]*\\][ \\t\\r\\n]*>");
    MatchList ends;
    ends.matches = re.Execute(text);

    const QStringView all(text);
    QString out = text.left(starts.matches.first().FirstIndex);
    const RegExpMatch *start = &starts.matches.first();
    while (start) {
        const qint32 content = start->FirstIndex + start->Length;
        const RegExpMatch *end = ends.firstFrom(content);
        if (!end) {
            out += all.mid(content);
            break;
        }
        QString section = all.mid(content, end->FirstIndex - content).toString();
        section.replace(u'<', QStringLiteral("&lt;"));
        section.replace(u'>', QStringLiteral("&gt;"));
        out += section;
        const qint32 after = end->FirstIndex + end->Length;
        // A start mark inside a section is part of that section's content.
        start = starts.firstFrom(after);
        out += all.mid(after, start ? start->FirstIndex - after : -1);
    }
    return out;
}
