/*
 * Checks the frame's global helpers against fakes. Report_Progress speaks a percentage through a
 * speech hook and sizes a bar through a bar hook, with speech held to one announcement per two
 * seconds on a pinned Clock. Make_Dirs creates folders inside a temporary data folder, and
 * Center_Vertically moves one widget against another. Each progress test installs its hooks in
 * SetUp and clears them in TearDown, so no hook outlives the fixture members it captures.
 */
#include "frame/GlobalDef.h"
#include "platform/Clock.h"
#include "platform/ProgressHook.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Bar {
    bool visible = false;
    int width = -1;
};

// Stands in for the speech subsystem and the main window's bar, recording what the report does.
class ProgressReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two seconds before midnight, so the throttling test's steps run on into the next day.
        Clock::set(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 58)));
        GlobalDef::resetProgress();
        GlobalDef::ProgressMute = false;
        // The first hook answers whether earlier speech has finished; the second records each
        // announcement in spoken.
        GlobalDef::setProgressSpeech([this] { return speechDone; }, [this](const QString &text) { spoken << text; });
        // The bar is 800 wide when full, so its width is 800 * done / total: 50 of 200 gives 200.
        GlobalDef::setProgressBar([] { return 800; }, [this](bool visible, int width) { bar = {visible, width}; });
    }
    void TearDown() override
    {
        GlobalDef::setProgressSpeech({}, {});
        GlobalDef::setProgressBar({}, {});
        // Reset after the hooks are cleared, and mute turned off, so the next test starts with no
        // last percentage and no last announcement time.
        GlobalDef::resetProgress();
        GlobalDef::ProgressMute = false;
        Clock::reset();
    }

    bool speechDone = true;
    QStringList spoken;
    Bar bar;
};

TEST_F(ProgressReport, SpeaksThePercentageAndMovesTheBar)
{
    GlobalDef::Report_Progress(50, 200);
    EXPECT_EQ(spoken, QStringList{QStringLiteral("25パーセント")});
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.width, 200);
}

TEST_F(ProgressReport, SpeaksAtMostOnceInTwoSeconds)
{
    struct Step {
        qint64 afterMs;
        qint64 done;
        const char *spoken; // nullptr: nothing new
    };
    // Runs across midnight: the gap is measured on a clock that never goes back.
    const Step steps[] = {
        {0, 10, "10パーセント"}, {1000, 20, nullptr}, {1000, 30, nullptr},
        {1, 40, "40パーセント"}, {5000, 40, nullptr}, {0, 41, "41パーセント"},
    };
    // Speech comes at 0 ms, nothing at 1000 or 2000 ms, and 40 at 2001 ms. A second 40 is not new,
    // and 41 at 7001 ms is spoken. The bar moves 8 pixels per percent.
    QStringList expected;
    for (const Step &step : steps) {
        Clock::advance(step.afterMs);
        GlobalDef::Report_Progress(step.done, 100);
        if (step.spoken)
            expected << QString::fromUtf8(step.spoken);
        EXPECT_EQ(spoken, expected) << step.done;
        EXPECT_EQ(bar.width, 8 * step.done) << "the bar moves every time";
    }
}

TEST_F(ProgressReport, WaitsForSpeechToEnd)
{
    speechDone = false;
    GlobalDef::Report_Progress(10, 100);
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_EQ(bar.width, 80);

    // Nothing was announced, so the next change is spoken at once.
    speechDone = true;
    GlobalDef::Report_Progress(20, 100);
    EXPECT_EQ(spoken, QStringList{QStringLiteral("20パーセント")});
}

TEST_F(ProgressReport, MutedReportStillCountsAsAnnounced)
{
    GlobalDef::ProgressMute = true;
    // Muting still stamps the announcement time, so 20 at 1000 ms is held back and 30 at 2500 ms
    // is spoken.
    GlobalDef::Report_Progress(10, 100);
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_EQ(bar.width, 80);

    GlobalDef::ProgressMute = false;
    Clock::advance(1000);
    GlobalDef::Report_Progress(20, 100);
    EXPECT_TRUE(spoken.isEmpty());
    Clock::advance(1500);
    GlobalDef::Report_Progress(30, 100);
    EXPECT_EQ(spoken, QStringList{QStringLiteral("30パーセント")});
}

TEST_F(ProgressReport, CompletionHidesTheBarAndStartsAfresh)
{
    GlobalDef::Report_Progress(10, 100);
    // Reaching the total hides the bar at zero width.
    GlobalDef::Report_Progress(200, 200);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(bar.width, 0);

    // The next download starts from 0 % and may speak at once.
    GlobalDef::Report_Progress(0, 100);
    EXPECT_EQ(spoken.size(), 1) << "0 % is what was reported last";
    GlobalDef::Report_Progress(5, 100);
    EXPECT_EQ(spoken.last(), QStringLiteral("5パーセント"));
    EXPECT_TRUE(bar.visible);

    GlobalDef::Report_Progress(300, 200);
    EXPECT_FALSE(bar.visible) << "more than the total also ends it";
}

TEST_F(ProgressReport, ZeroTotalChangesNothing)
{
    GlobalDef::Report_Progress(10, 0);
    EXPECT_TRUE(spoken.isEmpty());
    // -1 is the Bar default, so the bar setter was never called.
    EXPECT_EQ(bar.width, -1);
}

TEST_F(ProgressReport, LargeCountsDoNotOverflow)
{
    // 800 * 2147483000 does not fit in 32 bits. The share is 99.99997 %, truncated to 99, and the
    // width 799.9998, truncated to 799.
    GlobalDef::Report_Progress(2147483000, 2147483647);
    EXPECT_EQ(spoken, QStringList{QStringLiteral("99パーセント")});
    EXPECT_EQ(bar.width, 799);
}

TEST_F(ProgressReport, DownloadsReachItThroughThePlatformHook)
{
    // The platform side forwards to whatever reporter is set; 3 of 4 gives 75 % and 600 pixels.
    GlobalDef_ex::setProgressReporter(GlobalDef::Report_Progress);
    GlobalDef_ex::Report_Progress(3, 4);
    GlobalDef_ex::setProgressReporter({});
    EXPECT_EQ(spoken, QStringList{QStringLiteral("75パーセント")});
    EXPECT_EQ(bar.width, 600);
}

TEST(MakeDirs, CreatesEachMissingFolderOnce)
{
    TempDataFolder folder;
    // True when a folder was created; the second call finds it already there and returns false.
    EXPECT_TRUE(GlobalDef::Make_Dirs(QStringLiteral("data/news/")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("data/news"))).isDir());
    EXPECT_FALSE(GlobalDef::Make_Dirs(QStringLiteral("data/news/")));

    // Backslashes and a leading dot segment are accepted, and the folders land under the temporary
    // data folder.
    EXPECT_TRUE(GlobalDef::Make_Dirs(QStringLiteral(".\\param\\trash\\")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("param/trash"))).isDir());

    const QString absolute = folder.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(GlobalDef::Make_Dirs(absolute));
    EXPECT_TRUE(QFileInfo(absolute).isDir());
}

TEST(MakeDirs, StopsAtAFileInTheWay)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("data/plain"), "x");
    // A file at data/plain blocks the path, so the call fails and nothing is created below it.
    EXPECT_FALSE(GlobalDef::Make_Dirs(QStringLiteral("data/plain/below")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("data/plain/below"))));
}

TEST(CenterVertically, LinesUpTheMiddles)
{
    QWidget parent;
    QWidget ref(&parent);
    QWidget ctl(&parent);
    ref.setGeometry(10, 100, 200, 40);
    ctl.setGeometry(220, 5, 60, 20);
    // The reference spans y 100 to 140, with its middle at 120, so a 20-high control goes to y 110
    // and keeps its x.
    GlobalDef::Center_Vertically(&ctl, &ref);
    EXPECT_EQ(ctl.geometry(), QRect(220, 110, 60, 20));

    ctl.resize(60, 60);
    GlobalDef::Center_Vertically(&ctl, &ref);
    // At 60 high the middle of 120 gives 120 - 30 = 90.
    EXPECT_EQ(ctl.y(), 90);
}

} // namespace
