#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small Japanese news site on the loopback server: an RSS 2.0 feed of three articles and the
// article pages it links to, each page's story between fixed markers among a header and a footer.
class NewsSite
{
public:
    struct Article {
        QString title;
        QString path;
        // The story's paragraphs as the page holds them.
        QStringList paragraphs;
    };

    NewsSite();

    static QString feedName() { return QStringLiteral("ループバック新聞"); }
    const QList<Article> &articles() const { return m_articles; }
    QString feedUrl() const { return m_server.url(QStringLiteral("/rss/top.xml")); }
    // The feed file that registers the feed with the program's feed source.
    QByteArray feedFile() const;
    // The feed file of a feed named `name` at `url` whose article pages hold their story in a
    // <div class="story">, as the loopback sites' pages do.
    static QByteArray storyFeedFile(const QString &name, const QString &url);
    // Requests the site has answered, in order ("/rss/top.xml", ...).
    QStringList requestedPaths() const;

private:
    QByteArray feed() const;
    static QByteArray page(const Article &article);

    LoopbackHttpServer m_server;
    QList<Article> m_articles;
};
