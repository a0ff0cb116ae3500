#include "support/HarbourSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kExitTimeoutMs = 20000;

// The desktop's opener replaced, for the programs this test starts, by a script first on the PATH
// that writes down the arguments it was given, one a line.
class OpenerStandIn
{
public:
    OpenerStandIn() : m_path(qgetenv("PATH"))
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("bin"));
        QFile opener(m_dir.filePath(QStringLiteral("bin/xdg-open")));
        if (opener.open(QIODevice::WriteOnly)) {
            opener.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.part\"\n"
                                        "mv \"%1.part\" \"%1\"\n")
                             .arg(record())
                             .toUtf8());
            opener.close();
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toUtf8() + ':' + m_path);
        // The desktop's own ways of choosing a browser would pass the opener by.
        for (const char *name : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"}) {
            if (qEnvironmentVariableIsSet(name))
                m_removed.append({name, qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~OpenerStandIn()
    {
        qputenv("PATH", m_path);
        for (const auto &[name, value] : m_removed)
            qputenv(name, value);
    }
    OpenerStandIn(const OpenerStandIn &) = delete;
    OpenerStandIn &operator=(const OpenerStandIn &) = delete;

    // The arguments the opener got, once it has run; empty when it did not run within the time.
    QStringList arguments(int timeoutMs) const
    {
        // The opener is started detached; its record is moved into place when complete.
        const QDeadlineTimer deadline(timeoutMs);
        while (!QFile::exists(record()) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString record() const { return m_dir.filePath(QStringLiteral("arguments.txt")); }

    QTemporaryDir m_dir;
    QByteArray m_path;
    QList<std::pair<const char *, QByteArray>> m_removed;
};

// The list commands in the running program, on one kind of screen: bookmarks, the scrapbook, the
// trash and the keys that change the lists, walked by the expected transcripts.
class ListsHeard : public ::testing::TestWithParam<Screen>
{
protected:
    ListsHeard() : run(GetParam())
    {
        // With its own param/ folder the data folder gets no sample feeds: the feed source holds
        // the harbour site's feed alone.
        run.writeHomeFile(QStringLiteral("param/ns_harbour.param4"), site.feedFile());
    }

    // Plays `name`, then waits for the farewell's end: the program exits cleanly, and nothing was
    // said beyond the transcript.
    void playToTheEnd(ScenarioScript &script, const QString &name)
    {
        ASSERT_TRUE(script.play(name)) << script.failure().toStdString();
        ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    }

    HarbourSite site;
    ProgramRun run;
};

TEST_P(ListsHeard, BookmarksMadeWithADoubleEnterAndFollowed)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("lists_bookmarks")));
}

TEST_P(ListsHeard, AScrapReadAfterARestart)
{
    OpenerStandIn opener;
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("lists_scrapbook")));
    // The offscreen platform has no desktop services, so only a real display reaches the opener.
    if (GetParam() == Screen::Xvfb) {
        EXPECT_EQ(opener.arguments(kExitTimeoutMs), QStringList{site.articleUrl()});
    }

    // The scrap is read from the scrapbook, not fetched again.
    const qsizetype requests = site.requestCount();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("lists_scrapbook_again")));
    EXPECT_EQ(site.requestCount(), requests);
}

TEST_P(ListsHeard, ListsEditedInPlaceAndASourceBackFromTheTrash)
{
    const QByteArray ruleFile = QByteArrayLiteral("[NewsSource]\r\n"
                                                  "SourceName=波止場タイムズ\r\n"
                                                  "BaseURL=http://127.0.0.1:9/\r\n"
                                                  "\r\n"
                                                  "[Category]\r\n"
                                                  "Category1=港湾,harbour.html\r\n"
                                                  "Category2=船便,ships.html\r\n"
                                                  "\r\n"
                                                  "[NewsURL_RegExp]\r\n"
                                                  "AllCategory=<li><a href=\"([^\"]+)\">([^<]+)</a></li>\r\n"
                                                  "\r\n"
                                                  "[NewsURL]\r\n"
                                                  "AllCategory=$1\r\n"
                                                  "\r\n"
                                                  "[NewsTitle]\r\n"
                                                  "AllCategory=$2\r\n"
                                                  "\r\n"
                                                  "[NewsBodyStartEnd]\r\n"
                                                  "AllCategory=<div class=\"story\">,</div>\r\n");
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_quay.param"), ruleFile));
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("bookmark.list"), QByteArrayLiteral("RSS,みなと新聞,\r\n"
                                                                                     "波止場タイムズ,港湾,\r\n"
                                                                                     "波止場タイムズ,船便,\r\n"
                                                                                     "RSS,天気,\r\n")));
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("nbookmark.list"), QByteArrayLiteral("波止場タイムズ,\r\n"
                                                                                      "RSS,\r\n")));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("lists_moved"))) << script.failure().toStdString();
    // The file holds the order heard, without the deleted row.
    QFile bookmarks(QDir(run.homePath()).filePath(QStringLiteral("bookmark.list")));
    ASSERT_TRUE(bookmarks.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(bookmarks.readAll()),
              QStringLiteral("RSS,天気,\r\n波止場タイムズ,港湾,\r\n波止場タイムズ,船便,\r\n"));
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("lists_trashed")));

    // The rule file is back whole, and the trash is empty again.
    QFile restored(QDir(run.homePath()).filePath(QStringLiteral("param/ns_quay.param")));
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), ruleFile);
    EXPECT_TRUE(QDir(QDir(run.homePath()).filePath(QStringLiteral("param/trash")))
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ListsHeard, ::testing::Values(Screen::Offscreen, Screen::Xvfb), ProgramRun::screenName);

} // namespace
