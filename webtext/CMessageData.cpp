/*
 * Holds a page as numbered lines, 1 to m_line, each with a display text (m_dtext), a read text
 * (m_rtext) and a LineAttr of length, type, paragraph flag and position; slot 0 holds no line. The
 * current line m_idx moves through Get_Message and the searches for links, paragraphs, headlines
 * and anchors, which pass over blank lines and, when Ctrl is held, over links. dtext, rtext and
 * attr check every index against m_line and the list sizes, so an index out of range gives an
 * empty text or a default attribute. Get_ and Set_ turn the whole state into string lists and
 * back, each attribute as "len,type,True|False,pos".
 */
#include "webtext/CMessageData.h"

#include "core/SettingsIndex.h"
#include "platform/AnsiCodec.h"
#include "platform/EventYield.h"
#include "platform/ProgressHook.h"
#include "webtext/CCharRef.h"
#include "webtext/LineType.h"
#include "webtext/MarkupScan.h"
#include "webtext/MessageMarkup.h"
#include "webtext/WebTextHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Returned in place of a line when a move or a peek lands past the last line.
const QString pastLastLine = QStringLiteral(u"サイカギョー");
using MessageMarkup::crlf;

// The lines the link jump stops on: links, mail addresses, attachments and feed registrations.
bool isJumpTarget(qint16 type)
{
    return LineType::isActionLine(type) || type == LineType::Attachment;
}

bool isHeadlineOrAnchor(qint16 type)
{
    return type == LineType::Headline || type == LineType::EnglishHeadline || type == LineType::Anchor ||
           type == LineType::EnglishAnchor;
}

// A line of nothing but line breaks, spaces (full-width ones too) and tabs: a move passes over it.
bool blankText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u' ' || c == QChar(0x3000) || c == u'\t';
    });
}

} // namespace

CMessageData::CMessageData() = default;
CMessageData::~CMessageData() = default;

// Built on first use, global and case-insensitive; ExitInstance drops it, so the next call builds
// a fresh one.
RegExp &CMessageData::regex()
{
    if (!m_regex) {
        m_regex = std::make_unique<RegExp>();
        m_regex->Global = true;
        m_regex->IgnoreCase = true;
    }
    return *m_regex;
}

// m_progress is a fraction scaled to percent: 0.325 gives lrint(32.5) = 32 under the default
// rounding mode.
void CMessageData::reportProgress()
{
    // Halves round to even, as the progress announcements always have.
    GlobalDef_ex::Report_Progress(std::lrint(m_progress * 100.0f), 100);
    yieldToEventsThrottled();
}

// Slot 0 of the lists is not a line, though dtext, rtext and attr still read it.
bool CMessageData::isLine(qint64 idx) const
{
    return idx >= 1 && idx <= m_line;
}

QString CMessageData::dtext(qint64 idx) const
{
    return idx >= 0 && idx <= m_line && idx < m_dtext.size() ? m_dtext.at(idx) : QString();
}

QString CMessageData::rtext(qint64 idx) const
{
    return idx >= 0 && idx <= m_line && idx < m_rtext.size() ? m_rtext.at(idx) : QString();
}

LineAttr CMessageData::attr(qint64 idx) const
{
    return idx >= 0 && idx <= m_line && idx < m_latr.size() ? m_latr.at(idx) : LineAttr();
}

float CMessageData::Get_Progress() const
{
    return m_progress;
}

void CMessageData::ExitInstance()
{
    m_dtext.clear();
    m_rtext.clear();
    m_latr.clear();
    m_idx = 0;
    m_line = 0;
    m_lnum = 0;
    m_body_start = 0;
    m_regex.reset();
}

// True while the current line is before the last one; false on an empty page, where m_idx and
// m_line are both 0.
bool CMessageData::Have_Message() const
{
    return m_idx < m_line;
}

qint32 CMessageData::Get_MessageCurrentNum() const
{
    return m_idx;
}

qint32 CMessageData::Get_MessageMaxNum() const
{
    return m_line;
}

// An absolute Move is a line number, a relative one an offset from m_idx: with m_idx 5 and a
// relative Move of 100, distance is 100, so links are not skipped even with Ctrl held.
QString CMessageData::Get_Message(qint32 Move, qint16 &line_type, bool absolute, bool linktext, bool hl_jump)
{
    // Ctrl+Down and Ctrl+Up jump 100 lines while Ctrl is held; such a jump must not skip links.
    const qint64 distance = absolute ? qint64(Move) - m_idx : qint64(Move);
    const bool skipLinks = distance != 100 && distance != -100 && WebTextHooks::isCtrlDown();
    const qint64 target = absolute ? qint64(Move) : qint64(m_idx) + Move;
    qint32 skipped = 0;
    const qint64 landed = landing(target, Move > 0, hl_jump, skipLinks, skipped);
    if (skipped > 0 && WebTextHooks::setting(SettingsIndex::BeepOnCtrlSkip) == QLatin1String("1")) {
        for (qint32 i = 0; i < skipped; ++i)
            WebTextHooks::beep();
    }
    // Past the end, m_idx rests on the last line and line_type is left as the caller passed it.
    if (landed > m_line) {
        m_idx = m_line;
        return pastLastLine;
    }
    m_idx = qint32(landed);
    line_type = attr(m_idx).type;
    return lineText(m_idx, linktext);
}

// Finds the line a move stops on, counting into `skipped` each link it passes over; m_line + 1
// means past the end.
qint64 CMessageData::landing(qint64 target, bool forward, bool hl_jump, bool skipLinks, qint32 &skipped) const
{
    qint64 idx = std::max<qint64>(target, 1);
    if (idx > m_line)
        return qint64(m_line) + 1;
    for (;;) {
        bool onward;
        if (blankText(dtext(idx))) {
            onward = hl_jump || forward;
        } else if (skipLinks && LineType::isLink(attr(idx).type)) {
            ++skipped;
            onward = forward;
        } else {
            return idx;
        }
        // At the first or last line the blank or skipped line itself is returned rather than
        // leaving the range.
        if ((onward && idx >= m_line) || (!onward && idx <= 1))
            return idx;
        forward = onward;
        idx += onward ? 1 : -1;
    }
}

// Anchors always give their display text, action lines only when linktext asks for it, every other
// line its read text.
QString CMessageData::lineText(qint64 idx, bool linktext) const
{
    const qint16 type = attr(idx).type;
    if (type == LineType::Anchor || type == LineType::EnglishAnchor || (linktext && LineType::isActionLine(type)))
        return dtext(idx);
    return rtext(idx);
}

QString CMessageData::Peek_NextMessage(qint16 &line_type, bool linktext) const
{
    if (qint64(m_idx) + 1 > m_line)
        return QString();
    // Only reads: m_idx does not move.
    return Peek_Message(std::max(m_idx + 1, 1), false, line_type, linktext);
}

// Blank lines are passed in the direction asked, links never; `landed`, when given, gets the line
// found, or m_line past the end.
QString CMessageData::Peek_Message(qint32 line, bool backward, qint16 &line_type, bool linktext, qint32 *landed) const
{
    qint32 skipped = 0;
    const qint64 idx = landing(line, !backward, false, false, skipped);
    if (idx > m_line) {
        if (landed)
            *landed = m_line;
        return pastLastLine;
    }
    if (landed)
        *landed = qint32(idx);
    line_type = attr(idx).type;
    return lineText(idx, linktext);
}

bool CMessageData::IsBlankText(const QString &text)
{
    return blankText(text);
}

QString CMessageData::Get_OrgMessage(qint32 &idx) const
{
    // -1 stands for the current line, and the index used is written back.
    if (idx == -1)
        idx = m_idx;
    return dtext(idx);
}

QString CMessageData::Get_ReadMessage(qint32 &idx) const
{
    if (idx == -1)
        idx = m_idx;
    return rtext(idx);
}

void CMessageData::Get_OrgMessages(QStringList &Item) const
{
    Item = QStringList();
    Item.reserve(m_line);
    for (qint32 i = 1; i <= m_line; ++i)
        Item.append(dtext(i).remove(crlf));
}

QString CMessageData::Get_OrgMessagesText(bool edit_view) const
{
    QString out;
    for (qint32 i = 1; i <= m_line; ++i) {
        QString line = dtext(i);
        // Each crlf is removed and two spaces added for it, then one crlf ends the line: "ab"
        // followed by two crlf becomes "ab", four spaces, one crlf.
        if (edit_view) {
            const qsizetype breaks = line.count(crlf);
            line.remove(crlf);
            line += QString(2 * breaks, u' ') + crlf;
        }
        out += line;
    }
    return out;
}

void CMessageData::Get_OrgMessagePos(qint32 &start, qint32 &Length, qint32 &idx) const
{
    if (idx == -1)
        idx = m_idx;
    // Outside the lines, start and Length are left as the caller set them.
    if (!isLine(idx))
        return;
    start = attr(idx).pos;
    Length = attr(idx).len;
}

// Not checked against the range; the accessors tolerate any index.
void CMessageData::Set_Index(qint32 idx)
{
    m_idx = idx;
}

qint32 CMessageData::Get_Index() const
{
    return m_idx;
}

qint32 CMessageData::Get_CurrentLinePos() const
{
    return isLine(m_idx) ? attr(m_idx).pos : 0;
}

void CMessageData::Rewind_Index()
{
    m_idx = std::max(m_idx - 1, 0);
}

qint16 CMessageData::Get_LineType(qint32 idx) const
{
    return isLine(idx) ? attr(idx).type : qint16(0);
}

qint32 CMessageData::Get_NextLink(bool back_search) const
{
    if (back_search) {
        // The min with m_line lets a search start sensibly when m_idx lies past the end; 0, which
        // is no line, means nothing was found.
        for (qint64 i = std::min<qint64>(qint64(m_idx) - 1, m_line); i >= 1; --i)
            if (isJumpTarget(attr(i).type))
                return qint32(i);
    } else {
        for (qint64 i = std::max<qint64>(qint64(m_idx) + 1, 1); i <= m_line; ++i)
            if (isJumpTarget(attr(i).type))
                return qint32(i);
    }
    return 0;
}

qint32 CMessageData::Get_NextParagraph(bool back_search) const
{
    if (back_search) {
        for (qint64 i = std::min<qint64>(qint64(m_idx) - 1, m_line); i >= 1; --i)
            if (attr(i).para)
                return qint32(i);
    } else {
        for (qint64 i = std::max<qint64>(qint64(m_idx) + 1, 1); i <= m_line; ++i)
            if (attr(i).para)
                return qint32(i);
    }
    return 0;
}

// Backward, a headline counts only once a visible line has been passed (the line looked at
// included), so an empty anchor line right above the current line, behind nothing but blank lines,
// does not hold the jump back.
qint32 CMessageData::Get_NextHeadline(bool back_search)
{
    if (back_search) {
        bool seenText = false;
        for (qint64 i = std::min<qint64>(qint64(m_idx) - 1, m_line); i >= 1; --i) {
            seenText = seenText || !blankText(dtext(i));
            if (seenText && isHeadlineOrAnchor(attr(i).type))
                return qint32(i);
        }
    } else {
        for (qint64 i = std::max<qint64>(qint64(m_idx) + 1, 1); i <= m_line; ++i)
            if (isHeadlineOrAnchor(attr(i).type))
                return qint32(i);
    }
    return 0;
}

qint32 CMessageData::Get_ByteLen(const QString &text) const
{
    return qint32(std::min<qsizetype>(AnsiCodec::byteLength(text), std::numeric_limits<qint32>::max()));
}

// Empty text answers the verdict of the last test without testing again.
bool CMessageData::IsEnglish(const QString &text)
{
    if (text.isEmpty())
        return m_english;
    m_english = false;
    const QString rest = MarkupScan::englishTestRest(text);
    // Under 20 characters left by the scan, nothing is judged English.
    if (rest.size() < 20)
        return false;
    // The share of bytes beyond one per character: 40 characters taking 41 bytes give 0.025, and 1
    // - 0.025 = 0.975 is English.
    const float share = float(Get_ByteLen(rest) - rest.size()) / float(rest.size());
    m_english = 1.0f - share >= 0.95f;
    return m_english;
}

QString CMessageData::FindReplace_Link(const QString &str)
{
    return m_links.FindReplace_Link(str, m_is_html);
}

QString CMessageData::Mark_Quotes(const QString &text)
{
    return m_quotes.Mark_Quotes(text, [this](qint32 line, qint32 lines) {
        m_progress = 0.325f + 0.275f * float(line) / float(lines);
        reportProgress();
    });
}

qint32 CMessageData::Jump_AnchorIndex(const QString &url)
{
    const qsizetype hash = url.lastIndexOf(u'#');
    if (hash < 0)
        return 0;
    // The fragment keeps its '#', so it is compared with the anchor name both with and without
    // one.
    const QString fragment = CCharRef::global().Decode_URLEncoding(url.mid(hash));
    for (qint32 i = 1; i <= m_line; ++i) {
        const qint16 type = attr(i).type;
        if (type != LineType::Anchor && type != LineType::EnglishAnchor)
            continue;
        const QString name = rtext(i).remove(crlf);
        if (QLatin1Char('#') + name == fragment || name == fragment) {
            // Set one line before the anchor, so a forward move of one lands on it.
            m_idx = i - 1;
            return i;
        }
    }
    return 0;
}

qint32 CMessageData::Get_LinkNum() const
{
    return m_lnum;
}

void CMessageData::Get_(QStringList &dtext, QStringList &rtext, QStringList &latr, qint32 &line, qint32 &idx,
                        qint32 &lnum) const
{
    dtext = m_dtext;
    rtext = m_rtext;
    latr = QStringList();
    latr.reserve(m_line + 1);
    // Slot 0 stays empty so the list's indexes match the line numbers.
    latr.append(QString());
    for (qint32 i = 1; i <= m_line; ++i) {
        const LineAttr a = attr(i);
        latr.append(QStringLiteral("%1,%2,%3,%4")
                        .arg(a.len)
                        .arg(a.type)
                        .arg(a.para ? QLatin1String("True") : QLatin1String("False"))
                        .arg(a.pos));
    }
    line = m_line;
    idx = m_idx;
    lnum = m_lnum;
}

void CMessageData::Set_(const QStringList &dtext, const QStringList &rtext, const QStringList &latr, qint32 line,
                        qint32 idx, qint32 lnum)
{
    // A snapshot cannot have more lines than display texts.
    m_line = std::clamp<qint32>(line, 0, std::max<qint32>(qint32(dtext.size()) - 1, 0));
    m_dtext = dtext;
    m_rtext = rtext;
    m_latr = QList<LineAttr>(m_line + 1);
    // Attributes beyond the given list stay at their defaults.
    for (qint32 i = 1; i <= m_line && i < latr.size(); ++i) {
        const QStringList parts = latr.at(i).split(u',');
        LineAttr &a = m_latr[i];
        a.len = parts.value(0).trimmed().toInt();
        a.type = parts.value(1).trimmed().toShort();
        const QString para = parts.value(2).trimmed();
        // "True" in any case, or any nonzero number such as "-1", sets the paragraph flag.
        a.para = para.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || para.toInt() != 0;
        a.pos = parts.value(3).trimmed().toInt();
    }
    m_idx = idx;
    m_lnum = lnum;
}
