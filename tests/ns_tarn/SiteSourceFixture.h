#pragma once

#include "plugins/ns_tarn/ns_tarn.h"
#include "support/PluginSourceFixture.h"

#include <QStringList>

// The site source over a fresh data folder, with a loopback server for list and article pages, a
// fixed clock and the rule file's messages recorded.
class SiteSourceTest : public PluginSourceTest<ns_tarn>
{
protected:
    // One category "Top" whose list pages are `pages` (relative to the server's root unless whole
    // URLs), found by an item pattern with three groups: link, title and an optional date.
    struct Rules {
        QStringList pages{QStringLiteral("list.html")};
        QString pattern = QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>(?:<i>([^<]*)</i>)?");
        QString url = QStringLiteral("$1");
        QString title = QStringLiteral("$2");
        QString date = QStringLiteral("$3");
        QString sortType;
        QString baseUrl; // the server's root when empty
        QString more;    // further sections
    };

    QString ruleText(const Rules &r) const
    {
        return QStringLiteral("[NewsSource]\r\nSourceName=Site\r\nBaseURL=") +
               (r.baseUrl.isEmpty() ? base() : r.baseUrl) + QStringLiteral("\r\nSortType=") + r.sortType +
               QStringLiteral("\r\n[Category]\r\nCategory1=Top,") + r.pages.join(u',') +
               QStringLiteral("\r\n[NewsURL_RegExp]\r\nCategory1=") + r.pattern +
               QStringLiteral("\r\n[NewsURL]\r\nCategory1=") + r.url + QStringLiteral("\r\n[NewsTitle]\r\nCategory1=") +
               r.title + QStringLiteral("\r\n[NewsDate]\r\nCategory1=") + r.date + QStringLiteral("\r\n") + r.more;
    }
    bool init() { return init(Rules()); }
    bool init(const Rules &r) { return initText(ruleText(r)); }
    bool initText(const QString &text) { return initFile(QStringLiteral("ns_site.param"), text); }
    // A list page of headlines.
    void serveList(const QByteArray &target, const QByteArray &links)
    {
        server.on(target, HttpScript().body("<html><body><h1>News</h1>" + links + "</body></html>"));
    }
    static QByteArray link(const QByteArray &href, const QByteArray &title, const QByteArray &date = QByteArray())
    {
        return "<a href=\"" + href + "\">" + title + "</a>" + (date.isEmpty() ? QByteArray() : "<i>" + date + "</i>") +
               "\n";
    }
    // One list page with these headlines, read as category 1.
    void listOf(const QByteArray &links) { listOf(links, Rules()); }
    void listOf(const QByteArray &links, const Rules &r)
    {
        serveList("/list.html", links);
        ASSERT_TRUE(init(r));
        ASSERT_TRUE(source.Make_NewsList(1));
    }
};
