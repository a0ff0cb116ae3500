#include "webtext/HtmlToMarkup.h"
#include "webtext/TextTrim.h"

#include "core/SettingsIndex.h"
#include "platform/AnsiCodec.h"
#include "platform/EventYield.h"
#include "platform/ScanNotice.h"
#include "platform/ScanPace.h"
#include "platform/WorkStop.h"
#include "webtext/CCharRef.h"
#include "webtext/CHtmlTag2.h"
#include "webtext/CUrl.h"
#include "webtext/LinkFinder.h"
#include "webtext/MarkupScan.h"
#include "webtext/MessageMarkup.h"
#include "webtext/ReadingCap.h"
#include "webtext/WebTextHooks.h"

#include <QStringView>

namespace {

const QString blankLine = QStringLiteral("\r\n\r\n");

bool hasInlineTag(CHtmlTag2 &scanner, qint32 idx, const QString &name)
{
    const qint32 n = scanner.Get_InlineTagNum(idx);
    for (qint32 k = 1; k <= n; ++k)
        if (scanner.Get_InlineTagName(idx, k).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Item j of an ordered list of the given type: a decimal number, or a letter counted from "a" or
// "A" that runs on into the following characters of the code page.
QString itemNumber(qint32 j, const QString &type)
{
    int first = 0;
    if (type == QLatin1String("a"))
        first = 'a';
    else if (type == QLatin1String("A"))
        first = 'A';
    const qint64 code = qint64(first) + j - 1;
    if (first == 0 || code > 0xFF)
        return QString::number(j);
    return AnsiCodec::fromAnsi(QByteArray(1, char(code)));
}

// How long a stretch of the page between two links may be before it is made into text a block at a
// time: the first blocks of a stretch of megabytes usually show all the article can read.
constexpr qsizetype kStretchBlock = qsizetype(1) << 18;
// How many times what the article can read a link's text or address, or a list, may take in the page.
constexpr qsizetype kMarkupShare = 16;

// Where a block of a long stretch may end, from `from` on: after a blank (a CR excepted, which may
// stand before its LF), or else before an "&", outside any tag, so that no tag, reference, address or
// line break is cut in two; a block is kStretchBlock characters at least and twice that at most.
qsizetype blockEnd(QStringView stretch, qsizetype from)
{
    const qsizetype n = stretch.size();
    if (n - from <= 2 * kStretchBlock)
        return n;
    const qsizetype soonest = from + kStretchBlock;
    qsizetype latest = from + 2 * kStretchBlock;
    // Whether a "<" before the soonest end is still open there.
    const qsizetype open = stretch.mid(from, soonest - from).lastIndexOf(u'<');
    bool inTag = open >= 0 && stretch.mid(from + open, soonest - from - open).indexOf(u'>') < 0;
    qsizetype firstAmpersand = -1;
    for (qsizetype k = soonest; k < latest; ++k) {
        const QChar c = stretch[k];
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        const QChar before = stretch[k - 1];
        if (before == u' ' || before == u'\t' || before == u'\n')
            return k;
        if (c == u'&' && firstAmpersand < 0)
            firstAmpersand = k;
    }
    if (firstAmpersand >= 0)
        return firstAmpersand;
    // A run of twice a block without a blank or a reference: a pair of surrogates stays whole.
    if (stretch[latest - 1].isHighSurrogate())
        --latest;
    return latest;
}

} // namespace

QString HtmlToMarkup::replaceAll(const QString &text, const QString &pattern, const QString &replacement)
{
    m_regex.Pattern = pattern;
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    return m_regex.Replace(text, replacement);
}

// Works in place on one buffer, the kept text in front and the unread rest behind, so a page with
// thousands of comments costs one pass. A "<!--" can also form where a cut joins two pieces, as the
// search over the shortened text would find, so each search starts three characters back. The text
// comes by value so that a caller handing over its only copy saves a copy of the whole page.
QString HtmlToMarkup::removeComments(QString text)
{
    ScanPace pace;
    // Looked for a block at a time, the blocks overlapping by a mark's length less one.
    bool any = false;
    for (qsizetype from = 0; from < text.size() && !any; from += ScanPace::kCopyBlock) {
        if (!pace.step(ScanPace::kCopyBlock))
            return text;
        any = QStringView(text).mid(from, ScanPace::kCopyBlock + 3).contains(u"<!--");
    }
    if (!any)
        return text;
    // Worked on in place: a text held elsewhere too is first copied a block at a time, not at once.
    QString buf;
    if (text.isDetached()) {
        buf = std::move(text);
    } else {
        buf.reserve(text.size());
        pace.copy(buf, text);
        text = QString();
    }
    QChar *b = buf.data();
    qsizetype n = buf.size();
    qsizetype w = 0; // length of the kept text, b[0, w)
    qsizetype r = 0; // start of the rest, b[r, n)
    // Character v of the kept text followed by the rest.
    const auto at = [&](qsizetype v) { return v < w ? b[v] : b[r + (v - w)]; };
    // The first v >= from where mark starts. Only the last few kept characters can begin one with
    // the rest; the rest itself is searched as it stands.
    const auto find = [&](QStringView mark, qsizetype from) -> qsizetype {
        const qsizetype length = w + (n - r);
        const qsizetype m = mark.size();
        for (qsizetype v = from; v < w && v + m <= length; ++v) {
            qsizetype k = 0;
            while (k < m && at(v + k) == mark[k])
                ++k;
            if (k == m)
                return v;
        }
        const qsizetype found = QStringView(b + r, n - r).indexOf(mark, std::max(from, w) - w);
        return found < 0 ? -1 : w + found;
    };
    const QStringView startMark(u"<!--");
    const QStringView endMark(u"-->");
    const qsizetype startMarkLen = startMark.size();
    // Brings `count` characters of the rest up into the kept text, a block at a time asking the
    // budget; once the work has to end, what was not come to is left out.
    const auto moveUp = [&](qsizetype count) {
        for (qsizetype left = count; left > 0;) {
            const qsizetype block = std::min(ScanPace::kCopyBlock, left);
            if (!pace.step(block)) {
                n = r;
                return false;
            }
            std::copy(b + r, b + r + block, b + w);
            r += block;
            w += block;
            left -= block;
        }
        return true;
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = find(startMark, from);
        if (start < 0)
            break;
        const qsizetype end = find(endMark, start);
        if (end < 0)
            break;
        if (!pace.step(end - from + 1)) {
            n = r;
            break;
        }
        // Bring the rest up to the comment's start into the kept text, then skip the comment.
        if (start > w && !moveUp(start - w))
            break;
        r += end + endMark.size() - w;
        w = start;
        from = std::max<qsizetype>(0, w - (startMarkLen - 1));
    }
    moveUp(n - r);
    buf.truncate(w);
    return buf;
}

QString HtmlToMarkup::imageMapAreas(const QString &text, CHtmlTag2 &scanner)
{
    const QString mode = WebTextHooks::setting(SettingsIndex::ImageMap);
    qint32 number = 0;
    return scanner.replaceEach(QStringLiteral("area"), text, [&](qint32 i) {
        ++number;
        const QString alt = scanner.Get_Arg(i, QStringLiteral("alt"));
        if (mode != QLatin1String("2") && alt.isEmpty())
            return QString();
        return QStringLiteral("<a href=\"") + scanner.Get_Arg(i, QStringLiteral("href")) + QStringLiteral("\">map") +
               QString::number(number) + QLatin1Char(':') + alt + QStringLiteral("</a>");
    });
}

QString HtmlToMarkup::orderedLists(const QString &text, CHtmlTag2 &scanner, CHtmlTag2 &inner, qsizetype readable)
{
    // A list of megabytes is taken only as far as an article could show of it, as a link is: its
    // items are scanned again inside it, a table entry each.
    const qsizetype most = kMarkupShare * readable;
    return scanner.replaceEach(QStringLiteral("ol"), text, [&](qint32 i) {
        QString items = scanner.Get_Text(i, most + 1);
        if (items.size() > most) {
            ScanNotice::noteIncomplete();
            items.truncate(most);
        }
        // Items are looked for only in what was taken: a table of every tag of the whole list would
        // take tens of bytes a tag. A list without items is given back as it is.
        const QString type = scanner.Get_Arg(i, QStringLiteral("type"));
        qint32 number = 0;
        return inner.replaceEach(QStringLiteral("li"), items, [&](qint32 j) {
            return QLatin1Char('(') + itemNumber(++number, type) + QLatin1Char(')') + inner.Get_Text(j);
        });
    });
}

// Heading and table-header start tags: "<", blanks, "h" and digits or "th", then ">" at once or a
// blank, anything but ">" and ">"; any letter case. Scanned by hand with the next ">" remembered, so
// a page of "<h1 " without any ">" takes linear time, not the quadratic time of the pattern.
QString HtmlToMarkup::headingStarts(const QString &text)
{
    return headingTags(text, false);
}

QString HtmlToMarkup::headings(const QString &text)
{
    return headingTags(text, true);
}

QString HtmlToMarkup::headingTags(const QString &text, bool ends)
{
    const QString mark = blankLine + MessageMarkup::headline + MessageMarkup::lineSplit;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isH = [](QChar c) { return c == u'h' || c == u'H'; };
    const qsizetype n = text.size();
    qsizetype nextGt = -2; // -2: not looked for yet; -1: there is none
    const auto tagEnd = [&](qsizetype from) -> qsizetype {
        if (nextGt == -1 || (nextGt >= from))
            return nextGt;
        nextGt = text.indexOf(u'>', from);
        return nextGt;
    };
    QString out;
    qsizetype copied = 0;
    qsizetype i = text.indexOf(u'<');
    ScanPace pace;
    while (i >= 0 && i < n && pace.step()) {
        qsizetype k = i + 1;
        while (k < n && isBlank(text.at(k)))
            ++k;
        bool name = false;
        if (k < n && isH(text.at(k)) && k + 1 < n && isDigit(text.at(k + 1))) {
            k += 1;
            while (k < n && isDigit(text.at(k)))
                ++k;
            name = true;
        } else if (k + 1 < n && (text.at(k) == u't' || text.at(k) == u'T') && isH(text.at(k + 1))) {
            k += 2;
            name = true;
        }
        qsizetype end = -1; // the tag's ">"
        if (name && k < n) {
            if (text.at(k) == u'>')
                end = k;
            else if (isBlank(text.at(k)))
                end = tagEnd(k);
        }
        if (end < 0 && ends) {
            // An end tag holds no "<" or "&", so it neither overlaps a start tag's mark nor forms
            // around one: both kinds go in the one pass.
            const qsizetype endTag = MarkupScan::headingEndAt(text, i);
            if (endTag >= 0) {
                if (!pace.copy(out, QStringView(text).mid(copied, i - copied)))
                    break;
                out += blankLine;
                copied = endTag;
                i = text.indexOf(u'<', copied);
                continue;
            }
        }
        if (end < 0) {
            i = text.indexOf(u'<', i + 1);
            continue;
        }
        // Each headline mark is longer than its tag: the page's room bounds what they add.
        if (!pace.grow(mark.size() - (end + 1 - i)))
            break;
        if (!pace.copy(out, QStringView(text).mid(copied, i - copied)))
            break;
        out += mark;
        copied = end + 1;
        i = text.indexOf(u'<', copied);
    }
    if (copied == 0)
        return text;
    pace.copy(out, QStringView(text).mid(copied));
    return out;
}

QString HtmlToMarkup::imageText(const QString &inner_text, CHtmlTag2 &inner)
{
    const qint32 count = inner.Initialize(QStringLiteral("img"), inner_text);
    QStringList alts;
    for (qint32 j = 1; j <= count; ++j) {
        const QString alt = inner.Get_Arg(j, QStringLiteral("alt"));
        if (!alt.isEmpty())
            alts.append(alt);
    }
    return alts.join(u'\u30FB'); // ・
}

QString HtmlToMarkup::anchorText(const QString &inner_text, const QString &image_text)
{
    QString text = MarkupScan::dropTagsBreaksAndMarks(inner_text);
    if (text.isEmpty())
        text = image_text;
    text = MarkupScan::withoutMarkBrackets(CCharRef::global().decode(text));
    // Only spaces are trimmed, as the full-width space counts as text here.
    text = TextTrim::trimSpaces(text);
    if (!text.contains(u' ') && !text.contains(u'\u3000'))
        return text;
    // Words of a Latin text or numbers keep one space between them; Japanese needs none.
    if (MarkupScan::hasSpacedWordsOrNumbers(text))
        return replaceAll(text, QStringLiteral("[ \u3000]+"), QStringLiteral(" "));
    return replaceAll(text, QStringLiteral("([ \u3000])"), QString());
}

QString HtmlToMarkup::anchor(CHtmlTag2 &scanner, CHtmlTag2 &inner, qint32 i, const QString &location_url,
                             qsizetype readable)
{
    // Markup and references show less than they take, but a link of millions of characters is no
    // link anyone could hear whole: each pass over it would copy it several times over.
    const qsizetype most = kMarkupShare * readable;
    const auto readableOf = [most](QString text) {
        if (text.size() <= most)
            return text;
        ScanNotice::noteIncomplete();
        return text.left(most);
    };
    QString target = MarkupScan::withoutMarkBrackets(
        CCharRef::global().decode(readableOf(scanner.Get_Arg(i, QStringLiteral("href")))));
    QString name = scanner.Get_Arg(i, QStringLiteral("name"));
    if (name.isEmpty())
        name = scanner.Get_Arg(i, QStringLiteral("id"));
    const QString inner_text = readableOf(scanner.Get_Text(i, most + 1));

    QString open = QStringLiteral(u"〈");
    QString close = QStringLiteral(u"〉");
    // Tabs and line ends are no part of an address; the scheme is judged without them and without
    // spaces, so that "java<TAB>script:" cannot pass for a relative link.
    target = TextTrim::trimSpaces(MarkupScan::dropTabsAndBreaks(target));
    if (!target.isEmpty()) {
        QString bare = target;
        bare.remove(u' ');
        const QString scheme = CUrl::global().Get_Protocol(bare);
        if (scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("ftp") || scheme == QLatin1String("shttp") || scheme == QLatin1String("file")) {
            // Joined to the page's address as browsers join it, without a user name or password the
            // page may name; an address of another scheme stays as written.
            target = CUrl::global().Get_AbsoluteURL(target, location_url);
        } else if (scheme == QLatin1String("mailto")) {
            open = QStringLiteral(u"《");
            close = QStringLiteral(u"》");
            target = CCharRef::global().Decode_URLEncoding(target);
            target = target.mid(target.indexOf(u':') + 1);
        } else {
            // A script call or another scheme cannot be followed: only the text stays.
            target.clear();
        }
    }

    const QString image_text =
        hasInlineTag(scanner, i, QStringLiteral("img")) ? imageText(inner_text, inner) : QString();
    target.replace(u' ', QStringLiteral("%20"));
    const QString text = anchorText(inner_text, image_text);

    const QString &rr = MessageMarkup::lineSplit;
    QString out;
    if (!target.isEmpty() && !text.isEmpty()) {
        const QString form = WebTextHooks::setting(SettingsIndex::LinkForm);
        if (form == QLatin1String("1"))
            out = rr + open + text + open + target + close + rr;
        else if (form == QLatin1String("2"))
            out = rr + open + target + close + rr;
        else if (form == QLatin1String("0"))
            out = text + QStringLiteral("(") + rr + open + target + close + rr + QStringLiteral(")");
    } else if (!target.isEmpty()) {
        if (WebTextHooks::setting(SettingsIndex::TextlessLinks) == QLatin1String("1"))
            out = rr + open + target + close + rr;
    } else if (name.isEmpty()) {
        out = text;
    }
    if (!name.isEmpty()) {
        if (!target.isEmpty())
            out = rr + QStringLiteral(u"〔〔") + name + QStringLiteral(u"〕") + rr + out;
        else
            out = rr + QStringLiteral(u"〔") + text + QStringLiteral(u"〔") + name + QStringLiteral(u"〕") + rr;
    }
    return out;
}

QString HtmlToMarkup::convert(QString html, const QString &location_url, LinkFinder &links, const Progress &progress,
                              qsizetype readable)
{
    const auto step = [&](float amount) {
        if (progress)
            progress(amount);
        yieldToEventsThrottled();
    };
    // A page given up on the way: what is left undone goes, and the caller fails as a stopped download.
    // Each step is looked at between steps, so a stop is not kept waiting by the steps after it.
    const auto stopped = [] { return WorkStop::heard(); };
    const auto giveUp = [] {
        CHtmlTag2::releaseShared();
        return QString();
    };
    CHtmlTag2 &scanner = CHtmlTag2::forWholeText();
    CHtmlTag2 &inner = CHtmlTag2::forElementText();
    const auto removed = [](qint32) { return QString(); };

    QString text = std::move(html);
    text = scanner.replaceEach(QStringLiteral("script"), text, removed);
    step(0.02f);
    if (stopped())
        return giveUp();
    text = scanner.replaceEach(QStringLiteral("style"), text, removed);
    step(0.04f);
    if (stopped())
        return giveUp();
    // Held by the scanner too, the page would be copied rather than cut in place.
    scanner.release();
    text = removeComments(std::move(text));
    step(0.06f);
    text = MarkupScan::dropOptions(text);
    if (!stopped() && WebTextHooks::setting(SettingsIndex::ImageMap) != QLatin1String("0"))
        text = imageMapAreas(text, scanner);
    step(0.07f);
    if (stopped())
        return giveUp();
    text = orderedLists(text, scanner, inner, readable);
    step(0.08f);
    if (stopped())
        return giveUp();
    text = headings(text);
    step(0.11f);
    if (stopped())
        return giveUp();

    // Each link is written out as it is made, between the texts around it: a page of a million links
    // holds no list of their markup or of the pieces between them. What the article can read ends
    // the work: the links past it are never made.
    ReadingCap::Shown shown(ReadingCap::Shown::Kind::Marked, readable);
    QString rebuilt;
    qsizetype done = 0;
    const float size = float(std::max<qsizetype>(text.size(), 1));
    scanner.forEach(
        QStringLiteral("a"), text,
        [&](QStringView piece) {
            // A long stretch without a link is made into text a block at a time, only as far as the
            // article can read; a short page without links is one piece, which goes as it is.
            for (qsizetype from = 0; from < piece.size();) {
                const qsizetype end = blockEnd(piece, from);
                const QStringView block = piece.mid(from, end - from);
                rebuilt += links.FindReplace_Link(block.size() == text.size() ? text : block.toString(), true, &shown);
                done += block.size();
                step(0.11f + 0.1f * float(done) / size);
                if (shown.full() || shown.ended())
                    return false;
                from = end;
            }
            return true;
        },
        [&](qint32 i) {
            const QString made = anchor(scanner, inner, i, location_url, readable);
            rebuilt += QStringView(made).left(shown.add(made));
            return !shown.full() && !shown.ended() && !stopped();
        });
    text = QString();
    if (stopped())
        return giveUp();
    // The shared scanners would hold the page and a table entry per element long after.
    CHtmlTag2::releaseShared();
    return MarkupScan::collapseBlankLines(rebuilt);
}
