// The steps a downloaded page goes through before the line model builds it: its meta refresh, its
// frames and inline frames, and the preparation of its HTML.

#include "webtext/CSimpleBrowser.h"

#include "core/SettingsIndex.h"
#include "platform/EventYield.h"
#include "platform/WorkStop.h"
#include "webtext/CCharRef.h"
#include "webtext/CHtmlTag2.h"
#include "webtext/CHttp.h"
#include "webtext/CUrl.h"
#include "webtext/HttpTarget.h"
#include "webtext/MessageMarkup.h"
#include "webtext/WebTextHooks.h"

namespace {

// Refreshes and frames followed in one visit: a page whose refresh leads back to itself ends here.
constexpr qint16 kFollowLimit = 5;

const QString kRefreshPattern =
    QStringLiteral("^[ \\t\\r\\n]*([0-9]+)[ \\t\\r\\n]*;[ \\t\\r\\n]*URL=(.+)[ \\t\\r\\n]*$");
const QString kHtmlPattern = QStringLiteral(
    "(^[ \\r\\n\\t]*<![^>]+>|^[ \\r\\n\\t]*<[ \\r\\n\\t]*html[^>]*>|^[ \\r\\n\\t]*<[ \\r\\n\\t]*script[^>]*>|"
    "[ \\r\\n\\t]*/[ \\r\\n\\t]*html[^>]*>[ \\r\\n\\t]*$)");
const QString kBodyStart = QStringLiteral("<[ \\r\\n\\t]*body[^>]*>");
const QString kBodyEnd = QStringLiteral("<[ \\r\\n\\t]*/[ \\r\\n\\t]*body[^>]*>");

QString htmlLink(const QString &href, const QString &text)
{
    return QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + text + QStringLiteral("</a>");
}

bool isJavascript(const QString &url)
{
    return CUrl::global().Get_Protocol(url) == QLatin1String("javascript");
}

// `text` with every element of `tag` taken out, content and all.
QString removeElements(const QString &tag, const QString &text)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const qint32 count = tags.Initialize(tag, text);
    return count > 0 ? tags.Replace_Tags(QStringList(count, QString())) : text;
}

// Takes out every comment: from "<!--" to the first "-->" after it (so "<!-->" is a whole comment),
// over and over, so that a comment that only forms once another is gone goes too. One with no end
// stays with everything after it. Done in one pass: a page of many comments costs no more than
// one of few.
QString removeComments(const QString &text)
{
    static const QString open = QStringLiteral("<!--");
    static const QString close = QStringLiteral("-->");
    QString buf = text;
    qsizetype write = 0; // buf[0, write) is done
    qsizetype read = 0;  // buf[read, end) is still to look at
    for (;;) {
        const qsizetype start = buf.indexOf(open, read);
        const qsizetype end = start < 0 ? -1 : buf.indexOf(close, start);
        if (end < 0)
            break;
        for (qsizetype i = read; i < start; ++i)
            buf[write++] = buf.at(i);
        read = end + close.size();
        // The last few characters kept may begin a comment with the text after the one removed:
        // hand them back to be looked at again.
        const qsizetype back = std::min<qsizetype>(open.size() - 1, write);
        write -= back;
        read -= back;
        for (qsizetype i = 0; i < back; ++i)
            buf[read + i] = buf.at(write + i);
    }
    if (write == read)
        return buf;
    buf.remove(write, read - write);
    return buf;
}

} // namespace

bool CSimpleBrowser::refusedTarget(const QString &target, const QString &location)
{
    return HttpTarget::isFileAddress(target) && !HttpTarget::isFileAddress(location);
}

bool CSimpleBrowser::Find_MetaRefresh(const QString &text, QString &url, QString &referer, const QString &location)
{
    if (m_follow >= kFollowLimit)
        return false;
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const qint32 count = tags.Initialize(QStringLiteral("meta"), text);
    m_regex.Pattern = kRefreshPattern;
    for (qint32 i = 1; i <= count; ++i) {
        if (tags.Get_Arg(i, QStringLiteral("http-equiv")).toLower() != QLatin1String("refresh"))
            continue;
        const QList<RegExpMatch> found = m_regex.Execute(tags.Get_Arg(i, QStringLiteral("content")));
        if (found.isEmpty())
            continue;
        const QString target =
            CUrl::global().Get_AbsoluteURL(CCharRef::global().decode(found.first().SubMatches.value(1)), location);
        // A refused refresh leaves the page as it came.
        if (refusedTarget(target, location))
            return false;
        ++m_follow;
        referer = location;
        url = target;
        return true;
    }
    return false;
}

bool CSimpleBrowser::Expand_Frames(QString &text, QString &url, QString &referer, const QString &location)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const qint32 count = tags.Initialize(QStringLiteral("frame"), text);
    const bool follow = WebTextHooks::setting(SettingsIndex::FollowFrames) == QLatin1String("1");
    QStringList replacements;
    for (qint32 i = 1; i <= count; ++i) {
        const QString src = CCharRef::global().decode(tags.Get_Arg(i, QStringLiteral("src")));
        const QString target = CUrl::global().Get_AbsoluteURL(src, location);
        if (src.isEmpty() || isJavascript(src) || refusedTarget(target, location)) {
            replacements.append(QString());
            continue;
        }
        if (follow && m_follow < kFollowLimit) {
            ++m_follow;
            referer = location;
            url = target;
            return true;
        }
        replacements.append(
            htmlLink(target, QStringLiteral("frame%1:").arg(i) + tags.Get_Arg(i, QStringLiteral("name"))));
    }
    if (count > 0) {
        text = tags.Replace_Tags(replacements);
        if (tags.Initialize(QStringLiteral("noframes"), text) > 0)
            text = tags.Replace_Tags(QStringList(tags.Get_Num(), QString()));
        else
            text = removeElements(QStringLiteral("noframe"), text);
    }

    const QString mode = WebTextHooks::setting(SettingsIndex::InlineFrames);
    if (mode != QLatin1String("0"))
        text = inlineFrames(text, location, mode);
    return false;
}

QString CSimpleBrowser::inlineFrames(const QString &text, const QString &location, const QString &mode)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const qint32 count = tags.Initialize(QStringLiteral("iframe"), text);
    if (count == 0)
        return text;
    QStringList srcs, names;
    for (qint32 i = 1; i <= count; ++i) {
        srcs.append(CCharRef::global().decode(tags.Get_Arg(i, QStringLiteral("src"))));
        names.append(tags.Get_Arg(i, QStringLiteral("name")));
    }
    QStringList replacements;
    for (qint32 i = 1; i <= count; ++i) {
        const QString &src = srcs.at(i - 1);
        const QString target = CUrl::global().Get_AbsoluteURL(src, location);
        if (isJavascript(src) || refusedTarget(target, location)) {
            replacements.append(QString());
        } else if (mode != QLatin1String("2")) {
            replacements.append(htmlLink(target, QStringLiteral("inline_frame%1:").arg(i) + names.at(i - 1)));
        } else {
            QString frameLocation;
            QString nkf_option;
            // Asked for from the page that holds it, as a frame is.
            const QString page = m_http->Get2(target, location, frameLocation, nkf_option);
            bool is_html = false;
            replacements.append(page.isEmpty() ? QString() : Prepare_Html(page, is_html));
        }
    }
    // Preparing the inline frames' pages used the scanner: scan this page again before replacing.
    if (tags.Initialize(QStringLiteral("iframe"), text) != count)
        return text;
    return tags.Replace_Tags(replacements);
}

QString CSimpleBrowser::Prepare_Html(const QString &text, bool &is_html)
{
    is_html = isHtml(text);
    if (!is_html)
        return text;
    // A stop heard on the way leaves the rest undone: the page is given up as a whole.
    QString out = removeElements(QStringLiteral("script"), text);
    yieldToEvents();
    if (WorkStop::heard())
        return QString();
    out = removeElements(QStringLiteral("style"), out);
    yieldToEvents();
    if (WorkStop::heard())
        return QString();
    out = removeComments(out);
    const QString feeds = feedLinks(out);
    return WorkStop::heard() ? QString() : feeds + cutToBody(out);
}

bool CSimpleBrowser::isHtml(const QString &text)
{
    m_regex.Pattern = kHtmlPattern;
    if (m_regex.Test(text))
        return true;
    m_regex.Pattern = QStringLiteral("^[ \\r\\n\\t]*<");
    if (!m_regex.Test(text))
        return false;
    m_regex.Pattern = QStringLiteral(">[ \\r\\n\\t]*$");
    return m_regex.Test(text);
}

QString CSimpleBrowser::feedLinks(const QString &text)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const qint32 count = tags.Initialize(QStringLiteral("link"), text);
    QString links;
    for (qint32 i = 1; i <= count; ++i) {
        const QString type = tags.Get_Arg(i, QStringLiteral("type")).toLower();
        const QString href = tags.Get_Arg(i, QStringLiteral("href"));
        if ((type == QLatin1String("application/rss+xml") || type == QLatin1String("application/atom+xml")) &&
            !href.isEmpty())
            links += htmlLink(href, tags.Get_Arg(i, QStringLiteral("title")) + MessageMarkup::feedText) +
                     MessageMarkup::crlf;
    }
    return links;
}

QString CSimpleBrowser::cutToBody(const QString &text)
{
    m_regex.Pattern = kBodyStart;
    const QList<RegExpMatch> starts = m_regex.Execute(text);
    m_regex.Pattern = kBodyEnd;
    const QList<RegExpMatch> ends = m_regex.Execute(text);
    if (starts.isEmpty() || ends.isEmpty())
        return text;
    const qsizetype start = starts.first().FirstIndex + starts.first().Length;
    const qsizetype end = ends.last().FirstIndex;
    return start < end ? text.mid(start, end - start) : text;
}
