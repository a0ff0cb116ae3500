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
#include "webtext/HtmlToMarkup.h"
#include "webtext/HttpTarget.h"
#include "webtext/MessageMarkup.h"
#include "webtext/PageScan.h"
#include "webtext/ReadingCap.h"
#include "webtext/WebTextHooks.h"

#include <optional>

namespace {

// Refreshes and frames followed in one visit: a page whose refresh leads back to itself ends here.
constexpr qint16 kFollowLimit = 5;

bool isRefreshBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The address a refresh's content names, as browsers read it: a delay (digits, and dots), then ";",
// "," or blanks, then the address, after "URL=" (any case, blanks around "=") or not, and in quotes
// (to the closing one, or the end) or not. Nothing when it names none: no delay, or nothing after it.
std::optional<QString> refreshAddress(const QString &content)
{
    const qsizetype n = content.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isRefreshBlank(content[i]))
            ++i;
    };
    const auto isDigit = [&](qsizetype at) { return content[at] >= u'0' && content[at] <= u'9'; };
    skipBlanks();
    if (i >= n || !isDigit(i))
        return std::nullopt;
    while (i < n && (isDigit(i) || content[i] == u'.'))
        ++i;
    if (i < n && !isRefreshBlank(content[i]) && content[i] != u';' && content[i] != u',')
        return std::nullopt;
    skipBlanks();
    if (i < n && (content[i] == u';' || content[i] == u','))
        ++i;
    skipBlanks();
    if (i >= n)
        return std::nullopt;
    if (QStringView(content).mid(i, 3).compare(QLatin1String("url"), Qt::CaseInsensitive) == 0) {
        qsizetype at = i + 3;
        while (at < n && isRefreshBlank(content[at]))
            ++at;
        if (at < n && content[at] == u'=') {
            i = at + 1;
            skipBlanks();
        }
    }
    qsizetype end = n;
    if (i < n && (content[i] == u'"' || content[i] == u'\'')) {
        const qsizetype close = content.indexOf(content[i], i + 1);
        ++i;
        if (close >= 0)
            end = close;
    }
    return content.mid(i, end - i);
}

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
    return CHtmlTag2::forWholeText().replaceEach(tag, text, [](qint32) { return QString(); });
}

} // namespace

bool CSimpleBrowser::refusedTarget(const QString &target, const QString &location)
{
    return HttpTarget::isFileAddress(target) && !HttpTarget::isFileAddress(location);
}

bool CSimpleBrowser::Find_MetaRefresh(const QString &text, QString &url, QString &referer, const QString &location,
                                      const QString &base)
{
    if (m_follow >= kFollowLimit)
        return false;
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    // The first refresh that names an address decides: a refused one leaves the page as it came.
    std::optional<QString> target;
    tags.forEach(
        QStringLiteral("meta"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            if (tags.Get_Arg(i, QStringLiteral("http-equiv")).toLower() != QLatin1String("refresh"))
                return true;
            const std::optional<QString> address =
                refreshAddress(CCharRef::global().decode(tags.Get_Arg(i, QStringLiteral("content"))));
            if (!address || address->trimmed().isEmpty())
                return true;
            target = HttpTarget::resolve(*address, base, &m_credentialsDropped);
            return false;
        });
    if (!target || refusedTarget(*target, location))
        return false;
    ++m_follow;
    referer = location;
    url = *target;
    return true;
}

bool CSimpleBrowser::Expand_Frames(QString &text, QString &url, QString &referer, const QString &location,
                                   const QString &base)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    const bool follow = WebTextHooks::setting(SettingsIndex::FollowFrames) == QLatin1String("1");
    qint32 number = 0;
    bool followed = false;
    // Nothing is copied until the first frame comes.
    QString expanded;
    QStringView before;
    tags.forEach(
        QStringLiteral("frame"), text,
        [&](QStringView piece) {
            if (number > 0)
                expanded += piece;
            else
                before = piece;
            return true;
        },
        [&](qint32 i) {
            if (number++ == 0)
                expanded += before;
            const QString src = CCharRef::global().decode(tags.Get_Arg(i, QStringLiteral("src")));
            bool dropped = false;
            const QString target = HttpTarget::resolve(src, base, &dropped);
            if (src.trimmed().isEmpty() || isJavascript(src) || refusedTarget(target, location))
                return true;
            if (follow && m_follow < kFollowLimit) {
                m_credentialsDropped = dropped;
                ++m_follow;
                referer = location;
                url = target;
                followed = true;
                return false;
            }
            expanded +=
                htmlLink(target, QStringLiteral("frame%1:").arg(number) + tags.Get_Arg(i, QStringLiteral("name")));
            return true;
        });
    if (followed)
        return true;
    if (number > 0) {
        text = std::move(expanded);
        bool noframes = false;
        const QString without = tags.replaceEach(QStringLiteral("noframes"), text, [&](qint32) {
            noframes = true;
            return QString();
        });
        text = noframes ? without : removeElements(QStringLiteral("noframe"), text);
    }

    const QString mode = WebTextHooks::setting(SettingsIndex::InlineFrames);
    if (mode != QLatin1String("0"))
        text = inlineFrames(text, location, base, mode);
    return false;
}

QString CSimpleBrowser::inlineFrames(const QString &text, const QString &location, const QString &base,
                                     const QString &mode)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    QStringList srcs, names;
    tags.forEach(
        QStringLiteral("iframe"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            srcs.append(CCharRef::global().decode(tags.Get_Arg(i, QStringLiteral("src"))));
            names.append(tags.Get_Arg(i, QStringLiteral("name")));
            return true;
        });
    if (srcs.isEmpty())
        return text;
    QStringList replacements;
    for (qint32 i = 1; i <= srcs.size(); ++i) {
        const QString &src = srcs.at(i - 1);
        const QString target = CUrl::global().Get_AbsoluteURL(src, base);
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
    // Preparing the inline frames' pages used the scanner: this page is scanned again to be replaced.
    qint32 number = 0;
    bool whole = true;
    const QString replaced = tags.replaceEach(
        QStringLiteral("iframe"), text, [&](qint32) { return replacements.value(number++); }, &whole);
    return whole && number == replacements.size() ? replaced : text;
}

QString CSimpleBrowser::Prepare_Html(QString text, bool &is_html)
{
    is_html = PageScan::isHtml(text);
    if (!is_html)
        return text;
    // A stop heard on the way leaves the rest undone: the page is given up as a whole.
    QString out = removeElements(QStringLiteral("script"), text);
    // Held here too, the page would be copied rather than cut in place below.
    text = QString();
    yieldToEvents();
    if (WorkStop::heard())
        return QString();
    out = removeElements(QStringLiteral("style"), out);
    yieldToEvents();
    if (WorkStop::heard())
        return QString();
    // Held by the scanner too, the page would be copied rather than cut in place, and kept while
    // its lines are made.
    CHtmlTag2::releaseShared();
    out = HtmlToMarkup::removeComments(std::move(out));
    const QString feeds = feedLinks(out);
    CHtmlTag2::releaseShared();
    return WorkStop::heard() ? QString() : feeds + PageScan::body(out);
}

// The feeds the page announces, as links before its body: as many as the article could read, since
// they come first.
QString CSimpleBrowser::feedLinks(const QString &text)
{
    CHtmlTag2 &tags = CHtmlTag2::forWholeText();
    QString links;
    ReadingCap::Shown shown(ReadingCap::Shown::Kind::Plain, ReadingCap::limitFor(top().title));
    tags.forEach(
        QStringLiteral("link"), text, [](QStringView) { return true; },
        [&](qint32 i) {
            const QString type = tags.Get_Arg(i, QStringLiteral("type")).toLower();
            const QString href = tags.Get_Arg(i, QStringLiteral("href"));
            if ((type != QLatin1String("application/rss+xml") && type != QLatin1String("application/atom+xml")) ||
                href.isEmpty())
                return true;
            const QString title = tags.Get_Arg(i, QStringLiteral("title"));
            links += htmlLink(href, title + MessageMarkup::feedText) + MessageMarkup::crlf;
            shown.add(title + MessageMarkup::feedText);
            return !shown.full();
        });
    return links;
}
