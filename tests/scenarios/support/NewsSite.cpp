/*
 * Serves a small fixed news site for the scenario tests from a loopback HTTP server. The
 * constructor fills three articles, then registers the RSS feed at /rss/top.xml and one HTML page
 * per article path. Every body is rendered once, at that point, so the server always answers with
 * fixed bytes. feed() links each article by its absolute loopback URL. The feed file from
 * storyFeedFile() points the program at a feed and gives the markers that bound a page's story.
 * requestedPaths() reads back, in order, the targets the server recorded.
 */
#include "NewsSite.h"

NewsSite::NewsSite()
{
    m_articles = {
        {QStringLiteral("県内で桜が満開に"),
         QStringLiteral("/news/0401-sakura.html"),
         {QStringLiteral("県内の公園で桜が満開になりました。"),
          QStringLiteral("週末には多くの花見客が訪れる見込みです。")}},
        {QStringLiteral("新しい図書館が開館"),
         QStringLiteral("/news/0401-library.html"),
         {QStringLiteral("駅前に新しい図書館が開館しました。"), QStringLiteral("蔵書はおよそ十万冊です。"),
          QStringLiteral("開館時間は午前九時から午後八時までです。")}},
        {QStringLiteral("明日は全国的に雨"),
         QStringLiteral("/news/0401-weather.html"),
         {QStringLiteral("明日は全国的に雨が降るでしょう。")}},
    };
    // feed() walks m_articles, so the list must be filled before this line or the feed would have
    // no items.
    m_server.on("/rss/top.xml", HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feed()));
    for (const Article &article : m_articles)
        m_server.on(article.path.toUtf8(),
                    HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(page(article)));
}

QByteArray NewsSite::feedFile() const
{
    return storyFeedFile(feedName(), feedUrl());
}

QByteArray NewsSite::storyFeedFile(const QString &name, const QString &url)
{
    // The StartEnd markers match the story div that page() writes. The story holds only <p>
    // elements, so the first </div> after the start marker ends the story, before the footer's
    // div.
    const QString text = QStringLiteral("[NewsSource]\r\n"
                                        "SourceName=%1\r\n"
                                        "RSS=%2\r\n"
                                        "WebPage=1\r\n"
                                        "\r\n"
                                        "[Body]\r\n"
                                        "StartEnd=<div class=\"story\">,</div>\r\n")
                             .arg(name, url);
    return text.toUtf8();
}

QStringList NewsSite::requestedPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server.requests())
        paths.append(QString::fromUtf8(request.target));
    return paths;
}

QByteArray NewsSite::feed() const
{
    QString items;
    // Publication minutes count down by ten per item. With three articles the times are 09:30,
    // 09:20 and 09:10, so the first article is the newest.
    int minute = 30;
    for (const Article &article : m_articles) {
        items += QStringLiteral("<item><title>%1</title><link>%2</link>"
                                "<description>%3</description>"
                                "<pubDate>Mon, 01 Apr 2024 09:%4:00 +0900</pubDate></item>\n")
                     .arg(article.title, m_server.url(article.path), article.paragraphs.first())
                     .arg(minute, 2, 10, QLatin1Char('0'));
        minute -= 10;
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<rss version=\"2.0\"><channel>\n"
                          "<title>%1</title><link>%2</link><description>県内のニュース</description>\n"
                          "%3</channel></rss>\n")
        .arg(feedName(), m_server.url(QStringLiteral("/")), items)
        .toUtf8();
}

QByteArray NewsSite::page(const Article &article)
{
    QString story;
    for (const QString &paragraph : article.paragraphs)
        story += QStringLiteral("<p>%1</p>\n").arg(paragraph);
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                          "<title>%1 - ループバック新聞</title></head>\n<body>\n"
                          "<div class=\"header\"><a href=\"/\">ループバック新聞</a> ニュース一覧</div>\n"
                          "<h1>%1</h1>\n<div class=\"story\">\n%2</div>\n"
                          "<div class=\"footer\">著作権 ループバック新聞社</div>\n</body></html>\n")
        .arg(article.title, story)
        .toUtf8();
}
