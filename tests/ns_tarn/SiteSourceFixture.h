#pragma once

#include "plugins/kit/PluginClock.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn/ns_tarn.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

// The site source over a fresh data folder, with a loopback server for list and article pages, a
// fixed clock and the rule file's messages recorded.
class SiteSourceTest : public ::testing::Test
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

    SiteSourceTest()
    {
        PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 59)));
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
    }
    ~SiteSourceTest() override
    {
        PluginClock::reset();
        PluginMessages::setHandler({});
    }

    QString base() const { return server.url(QStringLiteral("/")); }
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
    bool initText(const QString &text)
    {
        data.writeFile(QStringLiteral("param/ns_site.param"), text.toUtf8());
        return source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000,
                                   data.filePath(QStringLiteral("param/ns_site.param")));
    }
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
    QStringList titles()
    {
        QStringList list;
        for (qint32 i = 1; i <= source.Get_NewsNum(1); ++i)
            list << source.Get_Title(1, i);
        return list;
    }
    int requestsFor(const QByteArray &target) const
    {
        int count = 0;
        for (const RecordedRequest &r : server.requests())
            count += r.target == target ? 1 : 0;
        return count;
    }
    RecordedRequest lastRequestFor(const QByteArray &target) const
    {
        RecordedRequest found;
        for (const RecordedRequest &r : server.requests()) {
            if (r.target == target)
                found = r;
        }
        return found;
    }

    TempDataFolder data;
    LoopbackHttpServer server;
    ns_tarn source;
    QStringList messages;
};
