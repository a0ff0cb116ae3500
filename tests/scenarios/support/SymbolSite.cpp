/*
 * Serves a loopback site of one feed with one page per story. The constructor registers, for each
 * story, a page at /n/<i>.html that holds the story in one paragraph, then an RSS feed at
 * /rss/marks.xml that lists those pages in order, with an optional dated headline item last. Every
 * route is registered before feedFile() hands the feed's address to NewsSite::storyFeedFile, so
 * that address already answers.
 */
#include "SymbolSite.h"

#include "NewsSite.h"

const QStringList &SymbolSite::lines()
{
    // A function-local static, built on the first call and shared by every later one.
    static const QStringList all = {QStringLiteral("😀").repeated(50) + QStringLiteral("🎉").repeated(50),
                                    QStringLiteral("★☆→※").repeated(5), QString(200, QChar(0x0301))};
    return all;
}

// No headline and no titles, so the feed lists the three default stories and nothing else.
SymbolSite::SymbolSite() : SymbolSite(lines()) {}

SymbolSite::SymbolSite(const QStringList &stories, const QString &headline, const QStringList &titles)
{
    QString items;
    for (qsizetype i = 0; i < stories.size(); ++i) {
        const QString path = QStringLiteral("/n/%1.html").arg(i + 1);
        // value() falls back when `titles` is shorter; with titles {"x"} and two stories, the
        // items read "x" and "記号の記事2".
        const QString title = titles.value(i, QStringLiteral("記号の記事%1").arg(i + 1));
        items += QStringLiteral("<item><title>%1</title><link>%2</link></item>").arg(title, m_server.url(path));
        const QString page = QStringLiteral("<html><head><meta charset=\"UTF-8\"><title>記号</title></head><body>"
                                            "<div class=\"story\"><p>%1</p></div></body></html>")
                                 .arg(stories[i]);
        m_server.on(path.toUtf8(), HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(page.toUtf8()));
    }
    // Appended after the loop, so the headline is the feed's last item.
    if (!headline.isEmpty())
        items += QStringLiteral("<item><title>%1</title><link>%2</link>"
                                "<pubDate>Wed, 02 Apr 2025 10:50:00 +0900</pubDate></item>")
                     .arg(headline, m_server.url(QStringLiteral("/n/headline.html")));
    const QString feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                                        "<title>記号</title><link>%1</link><description>d</description>%2"
                                        "</channel></rss>\n")
                             .arg(m_server.url(QStringLiteral("/")), items);
    // Registered after the loop because the feed embeds the finished item list.
    m_server.on("/rss/marks.xml",
                HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed.toUtf8()));
}

QByteArray SymbolSite::feedFile() const
{
    return NewsSite::storyFeedFile(QStringLiteral("記号"), m_server.url(QStringLiteral("/rss/marks.xml")));
}
