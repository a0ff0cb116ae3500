#include "support/FailingDisk.h"
#include "support/HarbourSite.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;
using Fault = FailingDisk::Fault;

constexpr int kExitTimeoutMs = 20000;

// The files the program keeps in its data folder, with their bytes. html.txt is only a copy of the
// last page downloaded (written beside the work, so its save may still be under way under a
// temporary name of its own), the lock and the handover record belong to the run, and the filler is
// the test's own.
QMap<QString, QByteArray> keptFiles(const QString &folder)
{
    QMap<QString, QByteArray> files =
        FailingDisk::filesIn(folder, {QStringLiteral("html.txt"), QStringLiteral(".tolvane.lock"),
                                      QStringLiteral(".tolvane.handover"), QStringLiteral(".filler")});
    files.removeIf([](const auto &file) { return file.key().startsWith(QStringLiteral(".html.txt")); });
    return files;
}

// The running program with its data folder on a disk that fills up, or in a folder that turns
// read-only: every save that fails is heard as failed, and no file it keeps changes by a byte.
class SaveFailuresHeard : public ::testing::TestWithParam<Screen>
{
protected:
    SaveFailuresHeard() : run(GetParam())
    {
        // The feed source holds the harbour site's feed alone.
        run.writeHomeFile(QStringLiteral("param/ns_harbour.param4"), site.feedFile());
    }

    void play(ScenarioScript &script, const QString &name)
    {
        ASSERT_TRUE(script.play(name)) << script.failure().toStdString();
    }
    void playToTheEnd(ScenarioScript &script, const QString &name)
    {
        ASSERT_NO_FATAL_FAILURE(play(script, name));
        ASSERT_TRUE(run.waitForExit(kExitTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
        EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
    }

    HarbourSite site;
    ProgramRun run;
};

TEST_P(SaveFailuresHeard, OnADiskThatFillsUp)
{
    FailingDisk disk(Fault::DiskFull, run.homePath());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ScenarioScript script(run);
    ASSERT_NO_FATAL_FAILURE(play(script, QStringLiteral("saves_first_article_kept")));

    // The copy of the last page would make room when the next download replaces it.
    QFile::remove(QDir(run.homePath()).filePath(QStringLiteral("html.txt")));
    const QMap<QString, QByteArray> kept = keptFiles(run.homePath());
    ASSERT_TRUE(kept.value(QStringLiteral("scrapbook.list")).contains("新しいフェリーが就航"));
    ASSERT_TRUE(disk.fail());
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("saves_on_a_full_disk")));
    EXPECT_EQ(keptFiles(run.homePath()), kept);

    disk.heal();
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("saves_kept_after_the_disk_filled")));
}

TEST_P(SaveFailuresHeard, InAFolderThatTurnsReadOnly)
{
    FailingDisk disk(Fault::ReadOnly, run.homePath());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ScenarioScript script(run);
    ASSERT_NO_FATAL_FAILURE(play(script, QStringLiteral("saves_first_article_kept")));
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("saves_quit")));

    const QMap<QString, QByteArray> kept = keptFiles(run.homePath());
    ASSERT_TRUE(kept.value(QStringLiteral("scrapbook.list")).contains("新しいフェリーが就航"));
    ASSERT_TRUE(disk.fail());
    ASSERT_TRUE(run.start()) << run.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(script, QStringLiteral("saves_in_a_read_only_folder")));
    disk.heal();
    EXPECT_EQ(keptFiles(run.homePath()), kept);
}

INSTANTIATE_TEST_SUITE_P(Keys, SaveFailuresHeard, ::testing::Values(Screen::Offscreen, Screen::Xvfb),
                         ProgramRun::screenName);

} // namespace
