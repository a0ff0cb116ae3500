// The build of the article line model from a title and a body: the marked text, the line split and
// the line kinds. The model itself and its navigation are in CMessageData.cpp.

#include "webtext/CMessageData.h"
#include "webtext/TextTrim.h"

#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "platform/AnsiCodec.h"
#include "platform/EventYield.h"
#include "platform/ProgressHook.h"
#include "platform/WorkStop.h"
#include "webtext/CCharRef.h"
#include "webtext/HtmlToMarkup.h"
#include "webtext/LineType.h"
#include "webtext/MarkupScan.h"
#include "webtext/MessageMarkup.h"
#include "webtext/ReadingCap.h"
#include "webtext/WebTextHooks.h"

#include <algorithm>
#include <cmath>

namespace {

// The display text is held to what the 95/98 edit control takes, in bytes of the ANSI code page.
constexpr qint64 byteCap = 65535;

const QString &rr = MessageMarkup::lineSplit;
using MessageMarkup::crlf;

using TextTrim::trimBlanks;
using TextTrim::trimSpaces;

// The title without the parenthesis that ends it, as the pattern [（(][^）)]+[）)]$ takes it away: the
// first opening bracket after the last closing one before the end, with something between.
QString withoutLastParenthesis(const QString &title)
{
    const qsizetype n = title.size();
    const auto isClose = [](QChar c) { return c == u'）' || c == u')'; };
    if (n < 3 || !isClose(title.at(n - 1)))
        return title;
    qsizetype from = n - 2;
    while (from > 0 && !isClose(title.at(from - 1)))
        --from;
    for (qsizetype i = from; i + 2 < n; ++i) {
        if (title.at(i) == u'（' || title.at(i) == u'(')
            return title.left(i);
    }
    return title;
}

QString escapeForPattern(const QString &text)
{
    static const QString special = QStringLiteral("()[]{}\\|.+?/$^*");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// The longest head of `text` that takes at most `bytes` bytes of the ANSI code page, never half of a
// surrogate pair.
QString headWithinBytes(const QString &text, qint64 bytes)
{
    // A character takes at least one byte, a pair one "?": no head longer than this can fit.
    qsizetype low = 0;
    qsizetype high = std::min<qsizetype>(text.size(), 2 * bytes + 1);
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (AnsiCodec::byteLength(QStringView(text).left(mid).toString()) <= bytes)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && low < text.size() && text.at(low - 1).isHighSurrogate() && text.at(low).isLowSurrogate())
        --low;
    return text.left(low);
}

} // namespace

QString CMessageData::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    RegExp &re = regex();
    re.Pattern = pattern;
    re.Global = true;
    re.IgnoreCase = true;
    return re.Replace(text, replacement);
}

bool CMessageData::matches(const QString &text, const QString &pattern)
{
    RegExp &re = regex();
    re.Pattern = pattern;
    re.Global = true;
    re.IgnoreCase = true;
    return re.Test(text);
}

void CMessageData::setProgress(float progress, bool report)
{
    m_progress = progress;
    if (report)
        reportProgress();
}

QString CMessageData::Replace_HtmlTags(QString html, const QString &location_url)
{
    HtmlToMarkup converter;
    const float base = m_progress;
    return converter.convert(
        std::move(html), location_url, m_links,
        [base](float amount) { GlobalDef_ex::Report_Progress(std::lrint((base + amount) * 100.0f), 100); },
        ReadingCap::limitFor(m_header));
}

QString CMessageData::Remove_TitleLine(const QString &text)
{
    QString out = text;
    // Without a title there is nothing to remove, and the patterns would take a headline mark.
    const QString t = escapeForPattern(trimSpaces(m_header));
    if (!t.isEmpty()) {
        const QString pattern =
            QStringLiteral(u"^[ 　\\r\\n]*(&_hl;&_rr;){0,1}[ 　\\r\\n]*") + t + QStringLiteral(u"([ 　\\r\\n]+)");
        if (matches(out, pattern))
            out = replaceAll(out, pattern, QStringLiteral("$2"));
    }
    const QString h = escapeForPattern(withoutLastParenthesis(m_header));
    if (!h.isEmpty()) {
        const QString pattern = QStringLiteral("^[\\r\\n]*") + h + QStringLiteral("([\\r\\n]+)");
        if (matches(out, pattern))
            out = replaceAll(out, pattern, QStringLiteral("$1"));
    }
    return out;
}

// A link, mail or anchor mark that follows another mark with nothing but blanks between stays in
// the same paragraph: one space when the next link text is short, else one line break. Each match
// is replaced where it stands.
QString CMessageData::joinAdjacentMarks(const QString &text)
{
    const QList<MarkupScan::AdjacentMarks> found = MarkupScan::adjacentMarks(text);
    if (found.isEmpty())
        return text;
    const qsizetype n = found.size();
    QString out;
    out.reserve(text.size() + 2 * n);
    qsizetype copied = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const MarkupScan::AdjacentMarks &m = found.at(k);
        out += QStringView(text).mid(copied, m.firstEnd - copied);
        out += m.nextLength < 10 ? QStringLiteral(" ") : crlf;
        copied = m.nextStart;
        setProgress(0.267f + 0.058f * float(k + 1) / float(n), true);
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString CMessageData::splitSentences(const QString &text)
{
    const bool commas = WebTextHooks::setting(SettingsIndex::CommaSplit) != QLatin1String("0");
    if (m_english) {
        const QString out = MarkupScan::splitEnglishSentences(text, commas);
        return m_is_html ? out : linesKept(out);
    }
    if (!text.contains(u'。')) {
        QString out = text;
        return out.replace(crlf, rr + crlf);
    }
    return MarkupScan::splitJapaneseSentences(text, commas);
}

QString CMessageData::linesKept(const QString &text)
{
    // A plain page in English (a log, a listing) is written in lines: each line break ends a line,
    // as in a Japanese plain text without "。", and so does each sentence end. (Japanese sentences
    // run on over the line breaks of a text wrapped by hand, which the engine flags shape.)
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(crlf); at >= 0; at = text.indexOf(crlf, at + crlf.size())) {
        out += QStringView(text).mid(copied, at - copied);
        if (!out.endsWith(rr))
            out += rr;
        copied = at;
    }
    out += QStringView(text).mid(copied);
    return out;
}

// Quote blocks get blank lines around them and a read text of their own; the title block goes in
// front; blank lines end lines.
void CMessageData::markLines(QString &display, QString &read)
{
    const QString title = rr + m_header + rr + MessageMarkup::headerEnd + crlf + crlf;
    if (matches(display, QStringLiteral(u"(^|\r\n)([>＞].*)"))) {
        display =
            replaceAll(display, QStringLiteral(u"(^|\r\n)([^>＞].*)(\r\n)([>＞])"), QStringLiteral("$1$2\r\n$3$4"));
        yieldToEventsThrottled();
        display = replaceAll(display, QStringLiteral(u"(^|\r\n)([>＞].*)(\r\n{1,})([^>＞])"),
                             QStringLiteral("$1$2\r\n\r\n$4"));
        yieldToEventsThrottled();
        read = Mark_Quotes(display);
        m_progress = 0.6f;
        display = title + display;
        read = title + read;
        const QString runOfQuoteSigns =
            QStringLiteral(u"((((<&&引[0-9]{1,2}用)*|(引[0-9]{1,2}用&&>)*)[>＞ 　\\t]*\r\n){2,})");
        display = replaceAll(display, runOfQuoteSigns, QStringLiteral("$1&_rr;"));
        read = replaceAll(read, runOfQuoteSigns, QStringLiteral("$1&_rr;"));
        display = replaceAll(display, QStringLiteral("(\r\n){3,}&_rr;"), QStringLiteral("\r\n\r\n&_rr;"));
        read = replaceAll(read, QStringLiteral("(\r\n){3,}&_rr;"), QStringLiteral("\r\n\r\n&_rr;"));
        return;
    }
    display = title + display;
    // Each run of blank lines ends a line.
    display = MarkupScan::markBlankLines(display);
    read = display;
}

// A mark that a line split landed in is made whole again, in both texts.
QString CMessageData::keepMarksWhole(QString &display, const QString &read, bool readIsCopy)
{
    const QList<std::pair<qsizetype, qsizetype>> found = MarkupScan::markSpans(display);
    const float base = m_progress;
    QString out;
    qsizetype copied = 0;
    QList<std::pair<QString, QString>> changed;
    const qsizetype n = found.size();
    for (qsizetype k = 0; k < n; ++k) {
        const auto [start, length] = found.at(k);
        out += QStringView(display).mid(copied, start - copied);
        const QString value = display.mid(start, length);
        QString whole = value;
        whole.remove(rr).remove(crlf);
        if (whole != value && !readIsCopy)
            changed.append({value, whole});
        out += whole;
        copied = start + length;
        setProgress(base + 0.3f * float(k + 1) / float(n), true);
    }
    out += QStringView(display).mid(copied);
    display = out;
    if (readIsCopy)
        return display;
    QString r = read;
    for (const auto &[from, to] : std::as_const(changed))
        r.replace(from, to);
    return r;
}

// Quote start and end marks in the read text set the running depth, the quote kinds and the
// announcements.
void CMessageData::quoteKind(qint32 i, QString &r, qint32 &quoteDepth)
{
    const bool announce = WebTextHooks::setting(SettingsIndex::QuoteAnnounce) == QLatin1String("1");
    LineAttr &a = m_latr[i];
    const QString startMark = QStringLiteral(u"<&&引");
    // Both marks hold this character, which most lines lack; one character is the quicker search.
    const bool mayMark = r.contains(u'引');
    if (mayMark && r.contains(QStringLiteral(u"<&&引")) && matches(r, QStringLiteral(u"<&&引([0-9]{1,2})用"))) {
        const qsizetype from = r.lastIndexOf(startMark) + startMark.size();
        quoteDepth = QStringView(r).mid(from, r.indexOf(u'用', from) - from).toInt();
        a.type = qint16(LineType::QuoteBase + quoteDepth);
        r = replaceAll(r, QStringLiteral(u"<&&引([0-9]{1,2})用"),
                       announce ? QStringLiteral(u"($1段目引用開始)") : QString());
    }
    const QString endMark = QStringLiteral(u"用&&>");
    if (mayMark && r.contains(QStringLiteral(u"用&&>")) && matches(r, QStringLiteral(u"引([0-9]{1,2})用&&>"))) {
        const qsizetype end = r.lastIndexOf(endMark);
        const qsizetype from = r.lastIndexOf(u'引', end) + 1;
        const qint32 depth = QStringView(r).mid(from, end - from).toInt();
        a.type = qint16((m_english ? LineType::EnglishQuoteBase : LineType::QuoteBase) + depth);
        quoteDepth = depth - 1;
        r = replaceAll(r, QStringLiteral(u"引([0-9]{1,2})用&&>"),
                       announce ? QStringLiteral(u"($1段目引用おわり)") : QString());
    } else if (quoteDepth >= 1) {
        const bool english = m_english && (m_is_html || m_body_start != 0);
        a.type = qint16((english ? LineType::EnglishQuoteBase : LineType::QuoteBase) + quoteDepth);
    }
}

// Line steps for line i, and how much of it the byte cap took.
CMessageData::LineFit CMessageData::buildLine(qint32 i, qint64 &bytes, qint32 &quoteDepth, bool &linkSeen)
{
    QString d = m_dtext.at(i);
    QString r = i < m_rtext.size() ? m_rtext.at(i) : QString();
    LineAttr &a = m_latr[i];
    const qint32 lnumBefore = m_lnum;
    if (m_body_start == 0 && d.contains(u'&') && d.contains(MessageMarkup::headerEnd)) {
        d.remove(MessageMarkup::headerEnd);
        r.remove(MessageMarkup::headerEnd);
        m_body_start = i;
        a.para = true;
    }
    const bool beforeBody = m_body_start == 0;
    a.type = beforeBody || !m_english ? LineType::Text : LineType::EnglishText;
    if (i == 1)
        a.para = true;
    quoteKind(i, r, quoteDepth);
    if (d.contains(u'&') && d.contains(MessageMarkup::headline)) {
        d.remove(MessageMarkup::headline);
        r.remove(MessageMarkup::headline);
        a.type = m_english ? LineType::EnglishHeadline : LineType::Headline;
    }
    // Links and mail are read in the first voice before the body of a plain text, or in a text
    // that is not English.
    const bool firstVoice = (beforeBody && !m_is_html) || !m_english;
    if (d.contains(u'〈')) {
        const QString marked = MarkupScan::rewriteMarks(d, u'〈', u'〉', false);
        // Every mark rewritten leaves the text shorter.
        if (marked.size() != d.size()) {
            r = MarkupScan::rewriteMarks(r, u'〈', u'〉', true);
            d = marked.contains(QStringLiteral(u"〈〉")) ? r : marked;
            if (!linkSeen && d.contains(MessageMarkup::feedText + QStringLiteral(u"〉"))) {
                a.type = LineType::FeedLink;
            } else {
                a.type = firstVoice ? LineType::Link : LineType::EnglishLink;
                linkSeen = true;
            }
            ++m_lnum;
        }
    }
    if (d.contains(u'《')) {
        const QString marked = MarkupScan::rewriteMarks(d, u'《', u'》', false);
        if (marked.size() != d.size()) {
            r = MarkupScan::rewriteMarks(r, u'《', u'》', true);
            d = marked.contains(QStringLiteral(u"《》")) ? r : marked;
            a.type = firstVoice ? LineType::Mail : LineType::EnglishMail;
            ++m_lnum;
        }
    }
    const QString attachmentPattern = QStringLiteral(u"<&&添([^付]+)付&&>");
    if (d.contains(QStringLiteral(u"<&&添")) && matches(d, attachmentPattern)) {
        d = replaceAll(d, attachmentPattern, QStringLiteral("$1"));
        r = replaceAll(r, attachmentPattern, QStringLiteral("$1"));
        a.type = LineType::Attachment;
    }
    const QString anchorPattern = QStringLiteral(u"〔([^〔〕]*)〔([^〔〕]+)〕");
    if (d.contains(u'〔') && matches(d, anchorPattern)) {
        r = replaceAll(r, anchorPattern, QStringLiteral("$2"));
        d = replaceAll(d, anchorPattern, QStringLiteral("$1"));
        a.type = m_english ? LineType::EnglishAnchor : LineType::Anchor;
    }
    a.len = qint32(d.size());
    a.pos = i == 1 ? 0 : m_latr.at(i - 1).pos + m_latr.at(i - 1).len;
    if (d.endsWith(crlf + crlf) && i < m_line)
        m_latr[i + 1].para = true;
    // The title line does not count against the cap: a title as long as the cap would leave no room
    // for the body, and the article would read as no sentence at all.
    LineFit fit = LineFit::Whole;
    if (i > 1) {
        qint64 length = Get_ByteLen(d);
        // A line longer than the whole cap (a body without sentence ends, or one replace rules made
        // huge) could never be read wherever it stood: dropped, it would take the rest of the article
        // with it, however much of it there was, and leave it silent. What fits of it is kept.
        if (length > byteCap && bytes < byteCap) {
            d = headWithinBytes(d, byteCap - bytes);
            r = headWithinBytes(r, byteCap - bytes);
            a.len = qint32(d.size());
            length = Get_ByteLen(d);
            fit = LineFit::Head;
        }
        bytes += length;
    }
    if (bytes > byteCap) {
        // The link count tells of the lines that stay.
        m_lnum = lnumBefore;
        return LineFit::None;
    }
    if (!m_english && !m_is_html) {
        r = trimSpaces(r);
        const GlobalState &g = GlobalState::instance();
        if (g.LhTts3000Engine)
            r = replaceAll(r, QStringLiteral(u"([、 　>)]+)"), QStringLiteral("$1\r\n"));
        else if (g.ProTalkerEngine)
            r = replaceAll(r, QStringLiteral(u"(\r\n[ 　\\t]*)"), QString());
    }
    m_dtext[i] = d;
    if (i < m_rtext.size())
        m_rtext[i] = r;
    setProgress(0.9f + 0.1f * float(i) / float(m_line), true);
    return fit;
}

QStringList CMessageData::firstLines(const QString &text, bool &cut)
{
    // Every line but the title holds at least one byte of the cap, blank lines aside, which are few.
    constexpr qsizetype kMostLines = 4 * (byteCap + 1);
    QStringList lines;
    qsizetype from = 0;
    cut = false;
    for (;;) {
        const qsizetype at = text.indexOf(rr, from);
        if (lines.size() == kMostLines) {
            cut = true;
            // The last line stands for the rest: building it ends the article as too long.
            return lines;
        }
        if (at < 0) {
            lines.append(text.mid(from));
            return lines;
        }
        lines.append(text.mid(from, at - from));
        from = at + rr.size();
    }
}

qint16 CMessageData::InitInstance(const QString &header, QString message, const QString &location_url, bool is_html,
                                  const QString &link_base)
{
    ExitInstance();
    regex();
    m_is_html = is_html;
    // Esc, or the end of the program, while the text is made into lines gives it up as a whole,
    // as a stopped download is.
    const WorkStop stop;
    const auto giveUp = [this] {
        ExitInstance();
        setProgress(1.0f, true);
        return qint16(-1);
    };
    // A stop heard before the work began (while the caller prepared the page) ends it at once.
    if (stop.stopped())
        return giveUp();
    m_header = MarkupScan::withoutMarkBrackets(header);
    m_english = false;

    // A plain text shows its own characters: what lies past what the article can read goes before
    // any pass over it; so does that of the text an HTML body begins with, before its first tag.
    // The rest of a body is made into marks first, and that stops at the same place.
    bool cut = false;
    message = is_html ? ReadingCap::cutBeforeMarkup(std::move(message), ReadingCap::limitFor(header), cut)
                      : ReadingCap::cut(std::move(message), ReadingCap::Shown::Kind::Plain,
                                        ReadingCap::limitFor(header), cut);
    m_org_text = MarkupScan::normalizeLineBreaks(message);
    // A caller that hands over its only copy of a large page no longer holds it twice.
    message = QString();
    yieldToEventsThrottled();
    QString text = MarkupScan::withoutMarkBrackets(m_org_text);
    setProgress(0.01f, true);

    if (is_html) {
        m_header = MarkupScan::withoutMarkBrackets(CCharRef::global().decode(m_header));
        // The page is held once while it is converted: the copy kept as the original text is made
        // again from the markup below.
        m_org_text = QString();
        text = Replace_HtmlTags(std::move(text), link_base.isEmpty() ? location_url : link_base);
        setProgress(0.26f, true);
        text = Remove_TitleLine(text);
        // The text without its marks stands in for the body only when the read text of quote lines
        // loses a line split, and a quote line begins with ">" or "＞", which no later step adds: a
        // page without either keeps no second copy of itself.
        if (text.contains(u'>') || text.contains(u'＞'))
            m_org_text = MarkupScan::removeMarks(text);
        // Headlines with the blanks around them stand after one blank line.
        if (text.contains(MessageMarkup::headline, Qt::CaseInsensitive))
            text = MarkupScan::gatherHeadlines(text);
        text = MarkupScan::gatherAnchors(text);
    } else {
        text = FindReplace_Link(text);
        setProgress(0.26f, true);
    }

    m_header = trimBlanks(m_header);
    text = trimBlanks(text);
    setProgress(0.265f, true);
    if (stop.stopped())
        return giveUp();

    // An empty body is not English, whatever the page before it was.
    m_english = !text.isEmpty() && IsEnglish(text);
    setProgress(0.267f, true);

    text = joinAdjacentMarks(text);
    yieldToEventsThrottled();

    setProgress(0.325f, false);
    text = splitSentences(text);
    yieldToEventsThrottled();

    QString read;
    markLines(text, read);
    yieldToEventsThrottled();

    const bool readIsCopy = read == text;
    read = keepMarksWhole(text, read, readIsCopy);
    yieldToEventsThrottled();

    setProgress(0.9f, false);
    if (text.isEmpty() || stop.stopped())
        return giveUp();
    // Lines past what the cap can hold are never made: a page of a million links keeps the lines an
    // article can read, not a million.
    bool cutLines = false;
    m_dtext = firstLines(text, cutLines);
    // A read text that is the display text splits the same way; sharing the lines saves a second split.
    bool cutRead = false;
    m_rtext = readIsCopy ? m_dtext : firstLines(read, cutRead);
    text = QString();
    read = QString();
    m_line = qint32(m_dtext.size()) - 1;
    if (m_rtext.size() < m_dtext.size()) {
        // The read text lost a line split: fall back to the title and the whole body as one line.
        const QString title = replaceAll(m_header, QStringLiteral(u"(&_rr;|&_hl;|[〈〉《》〔〕])"), QString());
        m_header = title;
        m_dtext = QStringList{QString(), title + crlf + crlf, m_org_text};
        m_rtext = m_dtext;
        m_line = 2;
    }
    yieldToEventsThrottled();

    m_latr = QList<LineAttr>(m_line + 1);
    qint64 bytes = 0;
    qint32 quoteDepth = 0;
    bool linkSeen = false;
    for (qint32 i = 1; i <= m_line; ++i) {
        if (stop.stopped())
            return giveUp();
        // The text ends where the lines past the cap, never made, begin, at a line that does not fit,
        // or after the head of one that could never fit.
        const LineFit fit = cutLines && i == m_line ? LineFit::None : buildLine(i, bytes, quoteDepth, linkSeen);
        if (fit != LineFit::Whole) {
            m_line = fit == LineFit::Head ? i : i - 1;
            m_dtext.resize(m_line + 1);
            m_rtext.resize(std::min<qsizetype>(m_rtext.size(), m_line + 1));
            m_latr.resize(m_line + 1);
            setProgress(1.0f, true);
            return 1;
        }
    }
    setProgress(1.0f, true);
    Jump_AnchorIndex(location_url);
    return 0;
}
