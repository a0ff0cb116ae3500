#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ProgramRun;

// Three small news feeds on one loopback server, one category each in the feed source: a few short
// articles for walking from one category into the next, one article with paragraphs and links for
// moving about inside a text, and a long one that is still being read when a key comes. Each story
// stands between fixed markers among a header and a footer, as on a real site.
class ReadingSite
{
public:
    struct Article {
        QString title;
        QString path;
        // The story as the page holds it, between the markers.
        QString story;
    };
    struct Feed {
        QString name;
        QString path;
        // The name of its feed file in the data folder's param/ folder: the files' order is the
        // categories' order.
        QString file;
        QList<Article> articles;
    };

    ReadingSite();

    const QList<Feed> &feeds() const { return m_feeds; }
    QString url(const QString &path) const { return m_server.url(path); }
    // Registers the three feeds with the program's feed source, before it starts.
    bool registerFeeds(const ProgramRun &run) const;
    // Requests the site has answered, in order ("/rss/economy.xml", ...).
    QStringList requestedPaths() const;

private:
    QByteArray feedFile(const Feed &feed) const;
    QByteArray feedDocument(const Feed &feed) const;
    static QByteArray page(const QString &title, const QString &story);

    LoopbackHttpServer m_server;
    QList<Feed> m_feeds;
};
