/*
 * Shared fixture for the feed source tests. Each test gets a fresh temporary data folder, a
 * loopback HTTP server, an ns_tarn4 source and a list of the messages the plug-in sends. The
 * constructor fixes the plug-in clock and routes messages into that list, and the destructor
 * undoes both so no global state reaches the next test. The helpers write a feed file, serve it,
 * start the source and build small RSS documents.
 */
#pragma once

#include "plugins/kit/PluginClock.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn4/ns_tarn4.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

// The feed source over a fresh data folder, with a loopback server for feeds and pages, a fixed
// clock and the feed files' messages recorded.
class FeedSourceTest : public ::testing::Test
{
protected:
    FeedSourceTest()
    {
        // A fixed time makes the five-minute list reuse in NewsListTest exact, and tests move it
        // with PluginClock::set.
        PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 59)));
        // The handler captures this, so it is cleared in the destructor before the fixture is
        // gone.
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
    }
    ~FeedSourceTest() override
    {
        PluginClock::reset();
        PluginMessages::setHandler({});
    }

    // Writes param/ns_<name>.param4 with the feed's address and any further lines.
    void feedFile(const QString &name, const QString &url, const QString &more = QString())
    {
        // Writes CRLF lines: a [NewsSource] section with SourceName and RSS. Then `more` is
        // appended as given, so callers write their own sections with CRLF endings.
        const QString text = QStringLiteral("[NewsSource]\r\nSourceName=") + name + QStringLiteral("\r\nRSS=") + url +
                             QStringLiteral("\r\n") + more;
        data.writeFile(QStringLiteral("param/ns_") + name + QStringLiteral(".param4"), text.toUtf8());
    }
    // One feed served at /feed.xml, as category 1.
    void serveFeed(const QByteArray &document, const QString &more = QString())
    {
        server.on("/feed.xml", HttpScript().body(document));
        feedFile(QStringLiteral("feed"), server.url(QStringLiteral("/feed.xml")), more);
        // An ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_TRUE(init());
        ASSERT_EQ(source.Get_CategoryNum(), 1);
    }
    bool init() { return source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000); }
    int requestsFor(const QByteArray &target) const
    {
        int count = 0;
        // Counts only exact matches of the request target.
        for (const RecordedRequest &r : server.requests())
            count += r.target == target ? 1 : 0;
        return count;
    }
    static QByteArray rss20(const QByteArray &items, const QByteArray &channelLink = "http://news.example/")
    {
        // An empty channelLink still writes an empty <link></link> element.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>News</title><link>" +
               channelLink + "</link>" + items + "</channel></rss>";
    }
    static QByteArray item(const QByteArray &title, const QByteArray &link, const QByteArray &text)
    {
        // An empty link leaves out the <link> element entirely, which is how the tests make items
        // without a link.
        return "<item><title>" + title + "</title>" + (link.isEmpty() ? QByteArray() : "<link>" + link + "</link>") +
               "<description>" + text + "</description></item>";
    }

    TempDataFolder data;
    LoopbackHttpServer server;
    ns_tarn4 source;
    QStringList messages;
};
