#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>

// A second small news site on the loopback server for the list commands: a feed of two articles,
// the first ending with a link to the paper's guide page, which a reader can open, bookmark and
// come back to.
class HarbourSite
{
public:
    HarbourSite();

    static QString feedName() { return QStringLiteral("みなと新聞"); }
    QString feedUrl() const { return m_server.url(QStringLiteral("/feed.xml")); }
    QString articleUrl() const { return m_server.url(QStringLiteral("/news/ferry.html")); }
    QString guideUrl() const { return m_server.url(QStringLiteral("/guide.html")); }
    // The feed file that registers the feed with the program's feed source.
    QByteArray feedFile() const;
    // How many requests the site has answered.
    qsizetype requestCount() const { return m_server.requests().size(); }

private:
    LoopbackHttpServer m_server;
};
