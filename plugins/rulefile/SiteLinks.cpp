/*
 * Static URL helpers that keep no state beyond two expressions built on first use: they pull a
 * link from matched page text, check it against the scheme of the page it came from, cut a URL
 * down, or hand joining to CUrl.
 */
#include "plugins/rulefile/SiteLinks.h"

#include "platform/RegExp.h"
#include "webtext/CUrl.h"

QString SiteLinks::hrefOf(const QString &matchedText)
{
    // Plug-in calls never run at the same time: one compiled copy serves them all.
    static RegExp link = [] {
        RegExp r;
        // The link is the run with no quote, space or ">" after "href", optional spaces, "=" and
        // an optional quote: "HREF = 'a/b.html' id=x>" gives a/b.html.
        r.Pattern = QStringLiteral("href[ ]*=[ ]*[\"']{0,1}([^'\" >]+)[\"']{0,1}[^>]*>");
        r.IgnoreCase = true;
        return r;
    }();
    const QList<RegExpMatch> found = link.Execute(matchedText, 1);
    return found.isEmpty() ? QString() : found.first().SubMatches.value(0);
}

bool SiteLinks::isWebUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool SiteLinks::isFileUrl(const QString &url)
{
    return url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

bool SiteLinks::isFollowable(const QString &link, const QString &foundOn)
{
    return isWebUrl(link) || (isFileUrl(link) && isFileUrl(foundOn));
}

QString SiteLinks::folderOf(const QString &url)
{
    return url.left(url.lastIndexOf(u'/') + 1);
}

QString SiteLinks::siteRootOf(const QString &url)
{
    static RegExp root = [] {
        RegExp r;
        r.Pattern = QStringLiteral("((https?|file):///?[^/]+/).*");
        r.IgnoreCase = true;
        r.Global = true;
        return r;
    }();
    return root.Replace(url, QStringLiteral("$1"));
}

QString SiteLinks::withoutQuery(const QString &url)
{
    const qsizetype query = url.indexOf(u'?');
    return query < 0 ? url : url.left(query);
}

bool SiteLinks::namesMissingGroup(const QString &pattern, qsizetype groups)
{
    for (qsizetype i = pattern.indexOf(u'$'); i >= 0 && i + 1 < pattern.size(); i = pattern.indexOf(u'$', i + 1)) {
        const QChar c = pattern.at(i + 1);
        // Only the one digit after "$" is read: with 2 groups "$3" is missing, while "$12" counts
        // as $1 and passes.
        if (c >= u'1' && c <= u'9' && c.unicode() - u'0' > groups)
            return true;
    }
    return false;
}

QString SiteLinks::absolute(CUrl &urls, const QString &link, const QString &page)
{
    return urls.Get_AbsoluteURL(link, page);
}
