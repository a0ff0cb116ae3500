#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/RuleFileSites.h"
#include "support/ScenarioScript.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

namespace {

using Screen = ProgramRun::Screen;
using Answer = RuleFileSites::Answer;

constexpr int kTimeoutMs = 20000;

QByteArray readHomeFile(const ProgramRun &run, const QString &name)
{
    QFile file(QDir(run.homePath()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A user's data folder gone bad, and sites that answer badly: the program starts, greets, says what
// failed wherever the user goes, ends normally, and every file the user had is still there, whole.
class BadInput : public ::testing::Test
{
protected:
    explicit BadInput(Screen screen) : run(screen) {}

    // Writes `bytes` as the data folder's file `name` and remembers it, to be found unchanged later.
    void keep(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(run.writeHomeFile(name, bytes));
        kept.append({name, bytes});
    }
    void expectKeptUnchanged(const QStringList &rewritten)
    {
        for (const auto &[name, bytes] : kept) {
            if (rewritten.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            const QByteArray now = readHomeFile(run, name);
            EXPECT_EQ(now.size(), bytes.size());
            EXPECT_TRUE(now == bytes);
        }
    }
    void endsNormally()
    {
        ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    NewsSite site;
    ProgramRun run;
    QList<QPair<QString, QByteArray>> kept;
};

class RandomDataFolder : public BadInput, public ::testing::WithParamInterface<Screen>
{
protected:
    RandomDataFolder() : BadInput(GetParam()) {}
};

class BadSites : public BadInput, public ::testing::WithParamInterface<Screen>
{
protected:
    BadSites() : BadInput(GetParam()) {}
};

TEST_P(RandomDataFolder, StartsGreetsSaysWhatFailedAndKeepsEveryFile)
{
    std::mt19937 rng(20241);
    const auto randomBytes = [&rng] {
        QByteArray bytes(int(rng() % 4096) + 1, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(rng());
        return bytes;
    };
    for (const char *name : {"option.ini", "bookmark.list", "nbookmark.list", "scrapbook.list", "bbookmark.list",
                             "data/tarn4/ループバック新聞.list", "param/ns_kawabe.param", "param/ns_yamazato.param2",
                             "param/ns_minato.param3"})
        ASSERT_NO_FATAL_FAILURE(keep(QString::fromUtf8(name), randomBytes()));
    ASSERT_NO_FATAL_FAILURE(keep(QStringLiteral("param/ns_loopback.param4"), site.feedFile()));

    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("random_data_folder"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsNormally());
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();

    // Random bytes hold NULs, which no text the program reads or writes holds: every such file is one
    // that cannot be read, and none is written over.
    expectKeptUnchanged({});
    EXPECT_FALSE(QFile::exists(QDir(run.homePath()).filePath(QStringLiteral("option.ini.元のまま"))));
}

TEST_P(BadSites, StallNotFoundAndRandomBytesAreSaidAsFailures)
{
    RuleFileSites sites({Answer::Stall, Answer::Garbage, Answer::NotFound, Answer::Garbage});
    for (const auto &[name, bytes] : sites.ruleFiles())
        ASSERT_NO_FATAL_FAILURE(keep(name, bytes));
    ASSERT_NO_FATAL_FAILURE(keep(QStringLiteral("param/ns_gone.param4"),
                                 QStringLiteral("[NewsSource]\r\nSourceName=止まった新聞\r\nRSS=%1rss/gone.xml\r\n")
                                     .arg(sites.makerSite())
                                     .toUtf8()));
    run.setEnvironment(QStringLiteral("TOLVANE_MAKER_SITE_UNDER_TEST"), sites.makerSite());

    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("bad_sites_stall"))) << script.failure().toStdString();
    // Esc stops a download that runs; pressed before the list page was asked for, it would stop nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sites.requestedPaths().contains(QStringLiteral("/tarn/national/index.html")); }, kTimeoutMs))
        << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("bad_sites"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsNormally());
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    expectKeptUnchanged({});
}

INSTANTIATE_TEST_SUITE_P(Keys, RandomDataFolder, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

INSTANTIATE_TEST_SUITE_P(Keys, BadSites, ::testing::Values(Screen::Offscreen, Screen::Xvfb), ProgramRun::screenName);

} // namespace
