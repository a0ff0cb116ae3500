/*
 * Serves a small Japanese-language news site from a loopback HTTP server for tests: an RSS feed of
 * two items, each linking to an article page, the first of which links to a guide page. The
 * constructor registers a scripted response for each path on m_server. Every URL embedded in the
 * feed comes from the server's own url(), so the links match whatever address the server is on.
 * feedFile hands the feed's name and URL to NewsSite::storyFeedFile.
 */
#include "HarbourSite.h"

#include "NewsSite.h"

namespace {

// Fills %1 with the title and %2 with the body in one arg() call, so a '%' inside the title is not
// substituted again, and returns the whole document as UTF-8 bytes.
QByteArray htmlPage(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                          "<title>%1</title></head>\n<body>\n%2</body></html>\n")
        .arg(title, body)
        .toUtf8();
}

HttpScript htmlScript(const QByteArray &page)
{
    return HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(page);
}

} // namespace

HarbourSite::HarbourSite()
{
    // The channel link is the server root. Item one links to articleUrl (the ferry page) and item
    // two to the market page, both of which are registered below.
    const QString feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<rss version=\"2.0\"><channel>\n"
                                        "<title>%1</title><link>%2</link><description>港町のニュース</description>\n"
                                        "<item><title>新しいフェリーが就航</title><link>%3</link>"
                                        "<description>新しいフェリーが就航しました。</description>"
                                        "<pubDate>Tue, 02 Apr 2024 08:15:00 +0900</pubDate></item>\n"
                                        "<item><title>港の朝市が再開</title><link>%4</link>"
                                        "<description>港の朝市が再開しました。</description>"
                                        "<pubDate>Tue, 02 Apr 2024 07:45:00 +0900</pubDate></item>\n"
                                        "</channel></rss>\n")
                             .arg(feedName(), m_server.url(QStringLiteral("/")), articleUrl(),
                                  m_server.url(QStringLiteral("/news/market.html")));
    // Served at the path that feedUrl() names.
    m_server.on("/feed.xml",
                HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed.toUtf8()));

    // The guide link is root-relative, so resolving it against this article's address gives
    // guideUrl().
    m_server.on(
        "/news/ferry.html",
        htmlScript(htmlPage(QStringLiteral("新しいフェリーが就航 - みなと新聞"),
                            QStringLiteral("<div class=\"story\">\n"
                                           "<p>新しいフェリーが島との間に就航しました。</p>\n"
                                           "<p>詳しくは<a href=\"/guide.html\">案内のページ</a>をご覧ください。</p>\n"
                                           "</div>\n"))));
    m_server.on("/news/market.html",
                htmlScript(htmlPage(QStringLiteral("港の朝市が再開 - みなと新聞"),
                                    QStringLiteral("<div class=\"story\">\n<p>港の朝市が三年ぶりに再開しました。</p>\n"
                                                   "</div>\n"))));
    m_server.on("/guide.html", htmlScript(htmlPage(QStringLiteral("みなと新聞の案内"),
                                                   QStringLiteral("<h1>みなと新聞の案内</h1>\n"
                                                                  "<p>毎朝六時に港のニュースをお届けします。</p>\n"))));
}

// Passes the instance's feed URL, which depends on this server, together with the fixed feed name.
QByteArray HarbourSite::feedFile() const
{
    return NewsSite::storyFeedFile(feedName(), feedUrl());
}
