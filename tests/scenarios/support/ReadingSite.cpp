/*
 * Builds a loopback news site from three fixed feeds and answers its requests. The constructor
 * registers an RSS document at each feed's path and an HTML page at each article's path, plus one
 * extra page that an article links to. feedDocument() and feedFile() both write absolute addresses
 * through m_server.url(), so the server must exist before the handlers are built, and the member
 * order ensures this. registerFeeds() then gives the program one feed file per feed, and
 * requestedPaths() reports afterwards what the site was asked for.
 */
#include "ReadingSite.h"

#include "NewsSite.h"
#include "ProgramRun.h"

namespace {

// Wraps each text in its own <p> element, one per line, and inserts it without escaping. An empty
// list gives an empty story.
QString paragraphs(const QStringList &texts)
{
    QString story;
    for (const QString &text : texts)
        story += QStringLiteral("<p>%1</p>\n").arg(text);
    return story;
}

// Long enough that reading it takes many ticks of the reading loop.
QString longStory()
{
    // Sixty numbered paragraphs (第1項, 第2項 and so on) make this page far longer than the other
    // stories.
    QStringList texts;
    for (int i = 1; i <= 60; ++i)
        texts.append(QStringLiteral("議事録の第%1項を読み上げます。").arg(i));
    return paragraphs(texts);
}

} // namespace

ReadingSite::ReadingSite()
{
    m_feeds = {
        {QStringLiteral("ループバック経済"),
         QStringLiteral("/rss/economy.xml"),
         QStringLiteral("ns_a_economy.param4"),
         {{QStringLiteral("円相場が小幅に動く"), QStringLiteral("/economy/yen.html"),
           paragraphs({QStringLiteral("東京外国為替市場で円相場が小幅に動きました。")})},
          {QStringLiteral("商店街に新しい店"), QStringLiteral("/economy/shop.html"),
           paragraphs({QStringLiteral("駅前の商店街に新しい店が開店しました。"),
                       QStringLiteral("地元の野菜を扱う店です。")})}}},
        {QStringLiteral("ループバック地域"),
         QStringLiteral("/rss/local.xml"),
         QStringLiteral("ns_b_local.param4"),
         {{QStringLiteral("新しい図書館が開館"), QStringLiteral("/local/library.html"),
           QStringLiteral("<p>駅前に新しい図書館が開館しました。蔵書はおよそ十万冊です。</p>\n"
                          "<p>開館時間は午前九時から午後八時までです。"
                          "<a href=\"/pages/hours.html\">開館時間の詳しい案内</a></p>\n"
                          "<p>図書館では毎週土曜日に読み聞かせ会も開かれます。</p>\n"
                          "<p>問い合わせは<a href=\"/pages/contact.html\">市の窓口</a>までどうぞ。</p>\n")},
          {QStringLiteral("市民マラソンの参加者募集"), QStringLiteral("/local/marathon.html"),
           paragraphs({QStringLiteral("秋の市民マラソンの参加者を募集しています。")})}}},
        {QStringLiteral("ループバック議会"),
         QStringLiteral("/rss/council.xml"),
         QStringLiteral("ns_c_council.param4"),
         {{QStringLiteral("市議会が開会"), QStringLiteral("/council/open.html"),
           paragraphs({QStringLiteral("定例の市議会が開会しました。")})},
          {QStringLiteral("一般質問の議事録"), QStringLiteral("/council/minutes.html"), longStory()}}},
    };

    const QByteArray html = "text/html; charset=UTF-8";
    // Every feed and article path is registered as UTF-8 bytes, the form m_server.on() takes. All
    // article pages share one HTML content type.
    for (const Feed &feed : m_feeds) {
        m_server.on(feed.path.toUtf8(),
                    HttpScript().header("Content-Type", "application/rss+xml; charset=UTF-8").body(feedDocument(feed)));
        for (const Article &article : feed.articles)
            m_server.on(article.path.toUtf8(),
                        HttpScript().header("Content-Type", html).body(page(article.title, article.story)));
    }
    // The library article links to this page, so following that link reaches a page that is really
    // served.
    m_server.on("/pages/hours.html",
                HttpScript()
                    .header("Content-Type", html)
                    .body(page(QStringLiteral("開館時間の詳しい案内"),
                               paragraphs({QStringLiteral("平日は午前九時から午後八時まで開いています。"),
                                           QStringLiteral("月曜日は休館日です。")}))));
}

bool ReadingSite::registerFeeds(const ProgramRun &run) const
{
    // Feeds are listed newest first, by creation time to the second, and by file name within a
    // second. Written last to first, a second that turns between two writes keeps the named order.
    for (auto feed = m_feeds.crbegin(); feed != m_feeds.crend(); ++feed) {
        // Stops at the first file that cannot be written and leaves the earlier ones in place. The
        // result is true only when all three were written.
        if (!run.writeHomeFile(QStringLiteral("param/") + feed->file, feedFile(*feed)))
            return false;
    }
    return true;
}

QStringList ReadingSite::requestedPaths() const
{
    QStringList paths;
    // Each recorded request's target is taken as it arrived, so a repeated fetch appears more than
    // once.
    for (const RecordedRequest &request : m_server.requests())
        paths.append(QString::fromUtf8(request.target));
    return paths;
}

QByteArray ReadingSite::feedFile(const Feed &feed) const
{
    // The feed file names the feed and gives the absolute address of its RSS document on this
    // server.
    return NewsSite::storyFeedFile(feed.name, m_server.url(feed.path));
}

QByteArray ReadingSite::feedDocument(const Feed &feed) const
{
    QString items;
    // Publication minutes fall by ten per item, so the first article is the newest: with two
    // articles the items read 10:50 and 10:40. The minute is zero-padded to two digits, so 0 would
    // read "00".
    int minute = 50;
    for (const Article &article : feed.articles) {
        // The first arg() fills %1 and %2 and leaves %3 for the second call. Titles and addresses
        // go in unescaped.
        items += QStringLiteral("<item><title>%1</title><link>%2</link>"
                                "<pubDate>Tue, 02 Apr 2024 10:%3:00 +0900</pubDate></item>\n")
                     .arg(article.title, m_server.url(article.path))
                     .arg(minute, 2, 10, QLatin1Char('0'));
        minute -= 10;
    }
    // %1 appears twice, as the channel's title and inside its description. The channel's link is
    // the server's root.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<rss version=\"2.0\"><channel>\n"
                          "<title>%1</title><link>%2</link><description>%1のニュース</description>\n"
                          "%3</channel></rss>\n")
        .arg(feed.name, m_server.url(QStringLiteral("/")), items)
        .toUtf8();
}

QByteArray ReadingSite::page(const QString &title, const QString &story)
{
    // The story sits alone inside <div class="story">, between a fixed header that links to the
    // root and a fixed footer. The title fills both <title> and <h1>.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                          "<title>%1</title></head>\n<body>\n"
                          "<div class=\"header\"><a href=\"/\">ループバック新聞</a> ニュース一覧</div>\n"
                          "<h1>%1</h1>\n<div class=\"story\">\n%2</div>\n"
                          "<div class=\"footer\">著作権 ループバック新聞社</div>\n</body></html>\n")
        .arg(title, story)
        .toUtf8();
}
