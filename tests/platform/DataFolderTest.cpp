#include "platform/DataFolder.h"
#include "support/FailingDisk.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
