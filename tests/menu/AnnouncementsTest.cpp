#include "MenuFixture.h"

#include "core/CSettings.h"
#include "plugins/kit/MakerSite.h"
#include "plugins/kit/PluginClock.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kGreeting = QStringLiteral("Tolvaneへようこそ。ネットワークに接続しています");
const QString kUpdated = QStringLiteral("、アップデート情報が更新されています");

// The start-up check over the real announcements source, its notices on a loopback site.
class Announcements : public MenuFixture
{
protected:
    Announcements()
    {
        PluginClock::set(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        MakerSite::setBaseAddress(site.url(QStringLiteral("/")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_WICK), program.filePath(QStringLiteral("ns_wick.so"))));
        setting(36, QStringLiteral("1"));
    }
    ~Announcements() override
    {
        menu.reset();
        PluginClock::reset();
        MakerSite::resetBaseAddress();
    }
    // The greeting, then what the check found, said once the greeting has been heard.
    QStringList greet()
    {
        EXPECT_TRUE(start());
        forget();
        vm().InitialSetting();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(vm().IsMenuFixed());
        vm().Read_Message();
        return spoken();
    }

    LoopbackHttpServer site;
};

TEST_F(Announcements, AnUnreadNoticeIsMentionedInTheGreeting)
{
    site.on("/tolvane/update.txt",
            HttpScript().body(QStringLiteral("●版1.01を公開しました\r\n\r\n不具合を直しました。\r\n").toUtf8()));
    EXPECT_EQ(greet(), (QStringList{kGreeting, kUpdated.mid(1)}));

    // Once read, the same notice is news no more.
    const qint16 wick = vm().m_news_s->Get_WickIdx();
    ASSERT_GE(wick, 1);
    vm().m_news_s->Get_Contents(wick, 1, 1);
    EXPECT_EQ(greet(), QStringList{kGreeting});
}

// Whatever comes instead of a notice file, the user hears the plain greeting, soon.
TEST_F(Announcements, NoNoticeFileMeansThePlainGreeting)
{
    const QList<QPair<const char *, HttpScript>> answers = {
        {"missing", HttpScript::notFound()},
        {"empty", HttpScript().body(QByteArray())},
        {"binary", HttpScript().body(QByteArray(4096, '\0'))},
    };
    for (const auto &[name, script] : answers) {
        SCOPED_TRACE(name);
        site.on("/tolvane/update.txt", script);
        EXPECT_EQ(greet(), QStringList{kGreeting});
    }
    MakerSite::setBaseAddress(QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort()));
    EXPECT_EQ(greet(), QStringList{kGreeting});
    // Built without a site: nothing is asked of anyone.
    const qsizetype asked = site.requests().size();
    MakerSite::setBaseAddress(QString());
    EXPECT_EQ(greet(), QStringList{kGreeting});
    EXPECT_EQ(site.requests().size(), asked);
}

} // namespace
