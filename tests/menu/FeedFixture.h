#pragma once

#include "MenuFixture.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>

// The feed source as built, its feeds on a loopback server, the scripted dialogs, and the voice menu
// started with the feeds written before begin().
class FeedFixture : public MenuFixture
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
        menuDialogs = &scripted;
    }

    // An RSS 2.0 feed; the first item carries content when `content`, else only a title and a link.
    static QByteArray rss(const QByteArray &channel, bool content = true)
    {
        const QByteArray first = content ? "<item><title>一番</title><link>http://news.example/1</link>"
                                           "<content:encoded>一番の本文です。</content:encoded></item>"
                                         : "<item><title>一番</title><link>http://news.example/1</link></item>";
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>" + channel +
               "</title><link>http://news.example/</link>" + first +
               "<item><title>二番</title><description>二番の本文です。</description></item></channel></rss>";
    }

protected:
    void serveFeed(const QByteArray &target, const QByteArray &channel, bool content = true)
    {
        server.on(target, HttpScript().header("Content-Type", "application/rss+xml").body(rss(channel, content)));
    }

    void begin()
    {
        startQuietly();
        scripted.calls.clear();
    }
    qint16 feedSource() const
    {
        for (qint16 i = 1; i <= menu->m_news_s->Get_Num(); ++i) {
            if (menu->m_news_s->Get_ModuleName(i) == QLatin1String("tarn4"))
                return i;
        }
        return 0;
    }
    // From the main menu into the category list of source `source`.
    void toCategories(qint16 source)
    {
        vm().GoMain();
        vm().Select_(1, true, true, false);
        vm().Entry(false, false);
        vm().Select_(source, true, true, false);
        vm().Entry(false, false);
        ASSERT_EQ(vm().Get_MenuNo(), 64);
        forget();
    }
    // Ctrl+A in the feed list with `address` typed into the dialog.
    QStringList add(const QString &address)
    {
        scripted.lineEditAnswers << address;
        return said([&] { vm().Add(); });
    }
    QStringList paramFiles() const
    {
        return QDir(data.filePath(QStringLiteral("param"))).entryList({QStringLiteral("*.param4")}, QDir::Files);
    }
    QStringList feedNames() const { return menu->m_news_s->Get_CategoryNames(feedSource()); }

    LoopbackHttpServer server;
};
