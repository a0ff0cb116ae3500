#include "core/CSettings.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"
#include "support/TownSite.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

// The dialogs in the running program as a user meets them, each walk a script of keys and the
// texts heard (tests/scenarios/expected/dialogs_*.txt), played offscreen and under Xvfb.
class Dialogs : public ::testing::TestWithParam<Screen>
{
protected:
    Dialogs() : run(GetParam()) {}

    // option.ini as the program writes it: the defaults, with these settings changed.
    static QByteArray optionIni(const QMap<int, QString> &changed)
    {
        QString line;
        for (int i = 1; i <= CSettings::Count; ++i)
            line += QLatin1Char(';') + changed.value(i, CSettings::defaultValue(i));
        return line.toUtf8();
    }

    // The settings stored in the data folder's option.ini, 1-based (index 0 is empty).
    QStringList storedSettings() const
    {
        QFile file(QDir(run.homePath()).filePath(QStringLiteral("option.ini")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")).first().split(QLatin1Char(';'));
    }

    // The feed files in the data folder's param/ folder that name `url`.
    QStringList feedFilesFor(const QString &url) const
    {
        QStringList found;
        const QDir param(QDir(run.homePath()).filePath(QStringLiteral("param")));
        for (const QString &name : param.entryList({QStringLiteral("*.param4")}, QDir::Files)) {
            QFile file(param.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(url.toUtf8()))
                found.append(name);
        }
        return found;
    }

    ProgramRun run;
};

TEST_P(Dialogs, AHelpItemInTheViewerAndTheProxyDialog)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_help_and_proxy"))) << script.failure().toStdString();
    // Nothing was said about coming back from elsewhere.
    EXPECT_FALSE(run.spokenTexts().join("\n").contains(QStringLiteral("戻りました"))) << run.report().toStdString();
}

TEST_P(Dialogs, APageThatAnnouncesAFeedAndTheFeedDialogs)
{
    const NewsSite news;
    const TownSite town;
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), news.feedFile()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    script.set(QStringLiteral("PAGE"), town.typedPageAddress());
    script.set(QStringLiteral("FEED"), town.feedUrl());
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_page_and_feed"))) << script.failure().toStdString();

    // One feed file, named after the feed's address, written by the first registration alone.
    EXPECT_EQ(feedFilesFor(town.feedUrl()),
              QStringList{QStringLiteral("ns_127.0.0.1_%1_rss_town.xml.param4").arg(town.port())});
}

// A typed address comes from no page: the second of two typed one after the other carries no
// Referer, though a page was read before it.
TEST_P(Dialogs, ATypedAddressAfterABrowseCarriesNoReferer)
{
    const TownSite town;
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    script.set(QStringLiteral("PAGE"), town.typedPageAddress());
    script.set(QStringLiteral("NEWS"), town.typedNewsAddress());
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_typed_after_browse"))) << script.failure().toStdString();
    EXPECT_EQ(town.referersOf("/town.html"), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(town.referersOf("/news/asaichi.html"), QList<QByteArray>{QByteArray()});
}

// A proxy that cannot be reached is said with the failure of a download that asked it, and never
// with one that asked it nothing just after: a feed read from a file of this computer.
TEST_P(Dialogs, AProxyMissedIsNotSaidOfALocalFeedAfterIt)
{
    const TownSite town;
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("option.ini"),
                                  optionIni({{4, QStringLiteral("1")}, {27, QStringLiteral("1")}, {28, proxy}})));
    ASSERT_TRUE(
        run.writeHomeFile(QStringLiteral("param/ns_local.param4"),
                          "[NewsSource]\r\nSourceName=手元の便\r\nRSS=file:///nonexistent/tolvane/feed.xml\r\n"));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    script.set(QStringLiteral("PAGE"), town.typedPageAddress());
    script.set(QStringLiteral("PROXY"), proxy);
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_proxy_then_local_feed"))) << script.failure().toStdString();
    EXPECT_TRUE(town.requestedTargets().isEmpty());
}

TEST_P(Dialogs, ASearchThroughTheProxyAndTheProxyAndColourDialogs)
{
    const TownSite town;
    // The proxy in use is the town's server, which answers for the search host too.
    ASSERT_TRUE(
        run.writeHomeFile(QStringLiteral("option.ini"),
                          optionIni({{4, QStringLiteral("1")}, {27, QStringLiteral("1")}, {28, town.proxy()}})));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("dialogs_search_and_settings"))) << script.failure().toStdString();

    EXPECT_TRUE(town.requestedTargets().contains(QString::fromUtf8(TownSite::searchTarget())))
        << town.requestedTargets().join(QLatin1Char('\n')).toStdString();
    const QStringList stored = storedSettings();
    ASSERT_EQ(stored.size(), CSettings::Count + 1);
    EXPECT_EQ(stored[28], town.proxy());
    // The user's own colours are in force, the background white with its red one step down (red is
    // the lowest byte of a stored colour).
    EXPECT_EQ(stored[23], QStringLiteral("3"));
    EXPECT_EQ(stored[46], QString::number(0xFFFFFE));
}

INSTANTIATE_TEST_SUITE_P(Keys, Dialogs, ::testing::Values(Screen::Offscreen, Screen::Xvfb), ProgramRun::screenName);

} // namespace
