#pragma once

#include "plugins/kit/MakerSite.h"
#include "plugins/kit/PluginClock.h"
#include "plugins/ns_wick/ns_wick.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>

// The announcements source with the maker's site on a loopback server, a fresh data folder as the
// current directory and a fixed clock.
class WickTest : public ::testing::Test
{
protected:
    WickTest()
    {
        PluginClock::set(at(10, 59, 0));
        MakerSite::setBaseAddress(server.url(QStringLiteral("/")));
        source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000);
    }
    ~WickTest() override
    {
        PluginClock::reset();
        MakerSite::resetBaseAddress();
    }

    static QDateTime at(int hour, int minute, int second)
    {
        return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second));
    }
    int requestsFor(const QByteArray &target) const
    {
        int count = 0;
        for (const RecordedRequest &r : server.requests())
            count += r.target == target ? 1 : 0;
        return count;
    }
    QStringList titles(qint16 category) { return source.Get_NewsList(category); }

    TempDataFolder data;
    LoopbackHttpServer server;
    ns_wick source;
};
