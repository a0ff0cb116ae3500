#pragma once

#include "platform/MatchBudget.h"
#include "platform/ScanNotice.h"
#include "platform/TextFile.h"
#include "plugins/kit/PluginClock.h"
#include "plugins/kit/PluginMessages.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <optional>

// A rule-file source plug-in's root object over a fresh data folder, with a loopback server for its
// pages, a fixed clock and the rule file's messages recorded. The plug-in's own fixture adds its
// rule text and pages.
template <typename Source> class PluginSourceTest : public ::testing::Test
{
protected:
    PluginSourceTest()
    {
        PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 59)));
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
    }
    ~PluginSourceTest() override
    {
        PluginClock::reset();
        PluginMessages::setHandler({});
    }

    QString base() const { return server.url(QStringLiteral("/")); }
    // List page URLs, each relative to the server's root unless a whole URL, joined by ",".
    QString listUrls(const QStringList &lists) const
    {
        QStringList urls;
        for (const QString &l : lists)
            urls << (l.contains(QLatin1String("://")) ? l : base() + l);
        return urls.join(u',');
    }
    // Writes `text` as param/`name` and reads it into the source.
    bool initFile(const QString &name, const QString &text)
    {
        const QString path = QStringLiteral("param/") + name;
        data.writeFile(path, text.toUtf8());
        return source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000, data.filePath(path));
    }
    // A shipped sample rule file copied into param/ as `name`, its `shipped` text (which it must
    // hold) turned into `local`.
    void copySample(const QString &sample, const QString &name, const QString &shipped, const QString &local)
    {
        const std::optional<QString> text = TextFile::read(sample);
        ASSERT_TRUE(text);
        ASSERT_TRUE(text->contains(shipped));
        data.writeFile(QStringLiteral("param/") + name, QString(*text).replace(shipped, local).toUtf8());
    }
    QStringList titles()
    {
        QStringList list;
        for (qint32 i = 1; i <= source.Get_NewsNum(1); ++i)
            list << source.Get_Title(1, i);
        return list;
    }
    // Makes the lists of categories 1 to `categories` in turn, each list page `pageSize` long: together
    // they keep no more than one page may, and the notice is heard.
    void expectListsShareOneRoom(qint16 categories, qsizetype pageSize)
    {
        const quint64 told = ScanNotice::count();
        qsizetype kept = 0;
        for (qint16 c = 1; c <= categories; ++c) {
            EXPECT_TRUE(source.Make_NewsList(c, true));
            for (const QString &title : source.Get_NewsList(c))
                kept += title.size();
        }
        EXPECT_GT(kept, 0);
        EXPECT_LE(kept, pageSize + MatchBudget::kMaxTextGrowth);
        EXPECT_GT(ScanNotice::count(), told);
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
    Source source;
    QStringList messages;
};
