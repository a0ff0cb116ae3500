#include "platform/DataFolder.h"
#include "support/FailingDisk.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(DataFolder, SeedsMissingFilesKeepsTheUsersAndChangesIntoIt)
{
    TempDataFolder home;
    QTemporaryDir program;
    const QDir defaults(DataFolder::defaultsFolder(program.path()));
    ASSERT_TRUE(defaults.mkpath(QStringLiteral("param")));
    auto writeTo = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeTo(defaults.filePath(QStringLiteral("caption.txt")), "shipped");
    writeTo(defaults.filePath(QStringLiteral("menu.txt")), "shipped");
    writeTo(defaults.filePath(QStringLiteral("param/ns_sample.param4")), "feed");
    home.writeFile(QStringLiteral("menu.txt"), "edited by the user");

    QDir::setCurrent(QDir::tempPath());
    ASSERT_TRUE(DataFolder::setUp(program.path()));

    EXPECT_EQ(QDir::currentPath(), QDir(home.path()).canonicalPath());
    EXPECT_EQ(home.readFile(QStringLiteral("caption.txt")), QByteArray("shipped"));
    EXPECT_EQ(home.readFile(QStringLiteral("menu.txt")), QByteArray("edited by the user"));
    EXPECT_EQ(home.readFile(QStringLiteral("param/ns_sample.param4")), QByteArray("feed"));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("param/trash"))).exists());
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("data"))).exists());

    // A sample feed the user trashed stays gone; a missing data file comes back.
    ASSERT_TRUE(QFile::rename(home.filePath(QStringLiteral("param/ns_sample.param4")),
                              home.filePath(QStringLiteral("param/trash/ns_sample.param4"))));
    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("caption.txt"))));
    ASSERT_TRUE(DataFolder::setUp(program.path()));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("param/ns_sample.param4"))));
    EXPECT_EQ(home.readFile(QStringLiteral("caption.txt")), QByteArray("shipped"));
}

TEST(DataFolder, SamplesTheUserRemovedStayGone)
{
    TempDataFolder home;
    QTemporaryDir program;
    const QDir defaults(DataFolder::defaultsFolder(program.path()));
    ASSERT_TRUE(defaults.mkpath(QStringLiteral("param")));
    for (const char *name : {"caption.txt", "param/ns_sample.param4"}) {
        QFile f(defaults.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shipped");
    }
    ASSERT_TRUE(DataFolder::setUp(program.path()));
    ASSERT_TRUE(QFile::rename(home.filePath(QStringLiteral("param/ns_sample.param4")),
                              home.filePath(QStringLiteral("param/trash/ns_sample.param4"))));
    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("caption.txt"))));

    ASSERT_TRUE(DataFolder::setUp(program.path()));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("param/ns_sample.param4"))));
    EXPECT_EQ(home.readFile(QStringLiteral("caption.txt")), QByteArray("shipped"));
}

// A first start killed while it copies the sample feeds leaves the next start to copy the rest: the
// samples arrive whole or not at all, however far the first got.
TEST(DataFolder, AFirstStartKilledWhileCopyingIsCompletedByTheNext)
{
    QTemporaryDir program;
    const QDir defaults(DataFolder::defaultsFolder(program.path()));
    ASSERT_TRUE(defaults.mkpath(QStringLiteral("param")));
    constexpr int kSamples = 300;
    const auto sampleName = [](int i) { return QStringLiteral("param/ns_sample%1.param4").arg(i); };
    for (int i = 0; i < kSamples; ++i) {
        QFile f(defaults.filePath(sampleName(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("feed " + QByteArray::number(i));
    }
    // Each try kills a first start as soon as its first sample is there; one that was quicker than
    // the kill shows nothing, and is tried again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        TempDataFolder home;
        const QDir param(home.filePath(QStringLiteral("param")));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataFolder::setUp(program.path());
            ::_exit(0);
        }
        QElapsedTimer waited;
        waited.start();
        while (param.entryList({QStringLiteral("ns_*")}, QDir::Files).isEmpty() && waited.elapsed() < 20000) {
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const qsizetype copied = param.entryList({QStringLiteral("ns_*")}, QDir::Files).size();
        if (copied == kSamples)
            continue;
        ASSERT_GT(copied, 0);

        ASSERT_TRUE(DataFolder::setUp(program.path()));
        for (int i = 0; i < kSamples; ++i)
            ASSERT_EQ(home.readFile(sampleName(i)), "feed " + QByteArray::number(i)) << i;
        // Copied whole now, the samples are the user's: one removed stays gone.
        ASSERT_TRUE(QFile::remove(home.filePath(sampleName(0))));
        ASSERT_TRUE(DataFolder::setUp(program.path()));
        EXPECT_FALSE(QFileInfo::exists(home.filePath(sampleName(0))));
        return;
    }
    FAIL() << "every first start copied all the samples before it was killed";
}

TEST(DataFolder, FollowsTolvaneHome)
{
    TempDataFolder home;
    EXPECT_EQ(DataFolder::location(), QDir::cleanPath(home.path()));
}

// A folder that can keep nothing is said at start in words that say what to do; a sound one says
// nothing and is left as it was.
TEST(DataFolder, SaysWhenItCanKeepNothing)
{
    TempDataFolder home;
    EXPECT_EQ(DataFolder::writeProblem(), QString());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    const struct {
        FailingDisk::Fault fault;
        const char *says;
    } cases[] = {
        {FailingDisk::Fault::DiskFull,
         "のディスクに空きがないため、設定やブックマークを保存できません。不要なファイルを削除"},
        {FailingDisk::Fault::ReadOnly,
         "に書き込めないため、設定やブックマークを保存できません。フォルダに書き込めるか"},
    };
    for (const auto &c : cases) {
        FailingDisk disk(c.fault, home.path());
        if (!disk.skipReason().isEmpty())
            GTEST_SKIP() << disk.skipReason().toStdString();
        ASSERT_TRUE(disk.fail());
        const QString said = DataFolder::writeProblem();
        EXPECT_TRUE(said.startsWith(QStringLiteral("データフォルダ ") + QDir::currentPath())) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    }
}

// Shipped files that cannot be copied in are said as what kept them out: a full disk, a folder that
// cannot be written, a shipped file that cannot be read (a FIFO there must not hold the start up).
// Whatever already stands under a shipped file's name, a link leading out of the folder included, is
// left as it is and never written through.
TEST(DataFolder, SaysWhatKeptShippedFilesOutAndWritesThroughNoLink)
{
    TempDataFolder home;
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    const QDir defaults(DataFolder::defaultsFolder(program.path()));
    ASSERT_TRUE(defaults.mkpath(QStringLiteral(".")));
    for (const char *name : {"caption.txt", "help.txt"}) {
        QFile f(defaults.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shipped");
    }
    const QString away = QDir(elsewhere.path()).filePath(QStringLiteral("gone.txt"));
    const struct {
        const char *state;
        std::optional<FailingDisk::Fault> fault;
        const char *says;
    } cases[] = {
        {"disk full", FailingDisk::Fault::DiskFull,
         "のディスクに空きがないため、Tolvane のファイル caption.txt (ほか \\d+ 個)?をコピーできませんでした。"
         "Tolvane を終了します。不要なファイルを削除して空きを作ってから、起動し直してください$"},
        {"read-only", FailingDisk::Fault::ReadOnly,
         " に書き込めないため、Tolvane のファイル caption.txt (ほか \\d+ 個)?をコピーできませんでした。"
         "Tolvane を終了します。フォルダに書き込めるか確かめてから、起動し直してください$"},
        {"a shipped FIFO", std::nullopt,
         "^Tolvane のファイル .+/defaults/caption.txt を読み込めませんでした。Tolvane を終了します。"
         "Tolvane を入れ直してください$"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        std::unique_ptr<FailingDisk> disk;
        if (c.fault) {
            disk = std::make_unique<FailingDisk>(*c.fault, home.path());
            if (!disk->skipReason().isEmpty())
                GTEST_SKIP() << disk->skipReason().toStdString();
        } else {
            ASSERT_TRUE(QFile::remove(defaults.filePath(QStringLiteral("caption.txt"))));
            ASSERT_EQ(::mkfifo(QFile::encodeName(defaults.filePath(QStringLiteral("caption.txt"))).constData(), 0600),
                      0);
        }
        ASSERT_TRUE(QFile::link(away, home.filePath(QStringLiteral("help.txt"))));
        if (disk) {
            ASSERT_TRUE(disk->fail());
        }
        ASSERT_TRUE(DataFolder::setUp(program.path()));
        const QString said = DataFolder::copyProblem(true);
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.says)).match(said).hasMatch()) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("caption.txt"))));
        EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("help.txt"))).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(away));
    }
}

// The start-up sweep removes what saves stopped half-way left in the folders the program writes, and
// beside the file a list's link leads to; it never looks into a folder of the user's, nor through a
// link to a folder or any link but a list's, however like a leftover a file there is named.
TEST(DataFolder, TheSweepStaysInTheProgramsOwnFolders)
{
    TempDataFolder home;
    QTemporaryDir elsewhere;
    const QDir outside(elsewhere.path());
    const QString leftover = QStringLiteral(".bookmark.list.tolvane-save-AbC123");
    const auto put = [](const QString &path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a save");
    };
    const QStringList removed{leftover, "param/.ns_x.param4.tolvane-save-AbC123",
                              "param/trash/.ns_y.param4.tolvane-save-AbC123",
                              "data/ns_tarn/.news.list.tolvane-save-AbC123"};
    const QStringList kept{"backup/" + leftover, "data/ns_tarn/old/" + leftover, "param/trash/old/" + leftover};
    for (const QString &name : removed + kept)
        put(home.filePath(name));
    // A folder reached through links, in the data folder and where a module's folder would be.
    put(outside.filePath("folder/" + leftover));
    ASSERT_TRUE(QFile::link(outside.filePath("folder"), home.filePath("linked")));
    ASSERT_TRUE(QFile::link(outside.filePath("folder"), home.filePath("data/ns_linked")));
    // A list kept elsewhere through a link: its own leftovers there go, and nothing else there.
    put(outside.filePath(".scrap.list.tolvane-save-AbC123"));
    put(outside.filePath(".other.list.tolvane-save-AbC123"));
    ASSERT_TRUE(QFile::link(outside.filePath("scrap.list"), home.filePath("scrapbook.list")));
    // A link of the user's own, to a file of theirs: nothing beside that file is the program's.
    put(outside.filePath("target.txt"));
    put(outside.filePath(".target.txt.tolvane-save-AbC123"));
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), home.filePath("notes")));
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), home.filePath("data/ns_tarn/notes")));

    EXPECT_EQ(DataFolder::removeLeftovers(), removed.size() + 1);
    for (const QString &name : removed)
        EXPECT_FALSE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("folder/" + leftover)));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(".scrap.list.tolvane-save-AbC123")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(".other.list.tolvane-save-AbC123")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(".target.txt.tolvane-save-AbC123")));
}

} // namespace
