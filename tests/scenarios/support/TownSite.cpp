/*
 * Serves a town site on a loopback server that also acts as a proxy. It has a page whose link
 * element announces the feed, the feed, whose one item points at a news page, and a search results
 * page keyed by the absolute target a proxied search sends. page() and feed() are members because
 * they embed the server's own addresses. searchResults() embeds none, so it is static. After a
 * scenario, requestedTargets() and referersOf() read the server's recorded requests.
 */
#include "TownSite.h"

namespace {

// Only encodes the text as UTF-8 bytes.
QByteArray html(const QString &text)
{
    return text.toUtf8();
}

HttpScript htmlPage(const QByteArray &body)
{
    return HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(body);
}

} // namespace

TownSite::TownSite()
{
    // A request sent through a proxy names the whole URL as its target, so only in this mode can
    // the absolute searchTarget() route match.
    m_server.setActAsProxy(true);
    m_server.on("/town.html", htmlPage(page()));
    m_server.on("/rss/town.xml",
                HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed()));
    m_server.on("/news/asaichi.html",
                htmlPage(html(QStringLiteral("<html><head><title>朝市に新しい店</title></head><body>"
                                             "<p>朝市に魚屋が加わりました。</p></body></html>"))));
    m_server.on(searchTarget(), htmlPage(searchResults()));
}

QByteArray TownSite::searchTarget()
{
    // The query is appended as raw bytes without percent-encoding. searchText() is ASCII, so its
    // bytes are the same in UTF-8 and Shift_JIS.
    return "http://www.google.co.jp/search?num=10&hl=ja&ie=sjis&q=" + searchText().toUtf8();
}

QStringList TownSite::requestedTargets() const
{
    QStringList targets;
    // In the order the server recorded them; proxied requests appear as whole URLs.
    for (const RecordedRequest &request : m_server.requests())
        targets.append(QString::fromUtf8(request.target));
    return targets;
}

QList<QByteArray> TownSite::referersOf(const QByteArray &target) const
{
    QList<QByteArray> referers;
    for (const RecordedRequest &request : m_server.requests()) {
        // An exact byte match: "/town.html" does not match a request that named the page by its
        // whole URL.
        if (request.target == target)
            referers.append(request.header("Referer"));
    }
    return referers;
}

QByteArray TownSite::page() const
{
    // %1 fills both the title and the heading. The link element gives the feed's absolute URL,
    // while the anchor gives a path on the same server.
    return html(QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                               "<title>%1</title>\n"
                               "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"%2\" href=\"%3\">\n"
                               "</head>\n<body>\n<h1>%1</h1>\n"
                               "<p>港の朝市は毎週日曜日に開かれます。</p>\n"
                               "<p>町の話題は<a href=\"/rss/town.xml\">RSS</a>でも読めます。</p>\n"
                               "</body></html>\n")
                    .arg(pageTitle(), feedTitle(), feedUrl()));
}

QByteArray TownSite::feed() const
{
    // The channel link points back at the town page, and the item links to the news page
    // registered in the constructor.
    return html(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<rss version=\"2.0\"><channel>\n"
                               "<title>%1</title><link>%2</link><description>町の話題</description>\n"
                               "<item><title>朝市に新しい店</title><link>%3</link>"
                               "<description>朝市に魚屋が加わりました。</description>"
                               "<pubDate>Mon, 01 Apr 2024 08:00:00 +0900</pubDate></item>\n"
                               "</channel></rss>\n")
                    .arg(feedTitle(), m_server.url(QStringLiteral("/town.html")),
                         m_server.url(QStringLiteral("/news/asaichi.html"))));
}

QByteArray TownSite::searchResults()
{
    return html(QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                               "<title>minato - 検索</title></head>\n<body>\n"
                               "<p>検索結果 2件</p>\n"
                               "<p><a href=\"http://127.0.0.1/town.html\">みなと町のお知らせ</a></p>\n"
                               "<p><a href=\"http://127.0.0.1/port.html\">みなと港の案内</a></p>\n"
                               "</body></html>\n"));
}
