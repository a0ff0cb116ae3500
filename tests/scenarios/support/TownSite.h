#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A town's web site on the loopback server: a page that announces the town's RSS feed with a link
// element, the feed itself, and the results page of a web search. The server also acts as an HTTP
// proxy, so with the program's proxy set to it, it answers for the fixed web-search host too.
class TownSite
{
public:
    TownSite();

    static QString pageTitle() { return QStringLiteral("みなと町のお知らせ"); }
    // The feed's channel title as the page's link element gives it, and as the feed names itself.
    static QString feedTitle() { return QStringLiteral("みなと町の話題"); }
    static QString searchText() { return QStringLiteral("minato"); }

    // The page's address as a user types it: without the scheme.
    QString typedPageAddress() const { return m_server.authority() + QStringLiteral("/town.html"); }
    QString feedUrl() const { return m_server.url(QStringLiteral("/rss/town.xml")); }
    // The market news page's address as a user types it.
    QString typedNewsAddress() const { return m_server.authority() + QStringLiteral("/news/asaichi.html"); }
    // The proxy setting ("127.0.0.1:<port>") that sends every request of the program here.
    QString proxy() const { return m_server.authority(); }
    QString port() const { return QString::number(m_server.port()); }
    // The request the web search for searchText() sends through the proxy.
    static QByteArray searchTarget();
    QStringList requestedTargets() const;
    // The Referer each request for `target` carried, in order ("" for none).
    QList<QByteArray> referersOf(const QByteArray &target) const;

private:
    QByteArray page() const;
    QByteArray feed() const;
    static QByteArray searchResults();

    LoopbackHttpServer m_server;
};
