/*
 * Tests FileT, which reports file times in Japan time whatever the local zone and moves or copies
 * files relative to the current directory. A move can put a file that is in the way into a trash
 * folder under a numbered name. FileT can also find the newest time among a folder's files or
 * subfolders. FileT::global() serves as a shared instance, while one test makes its own and calls
 * InitInstance before moving.
 */
#include "sources/FileT.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

// The file is opened read-write before setFileTime. Asserting on it stops a test whose file cannot
// be stamped.
void setWritten(const QString &path, const QDateTime &when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(FileT, TimesAreJapanTimeWhateverTheZone)
{
    TempDataFolder dir;
    dir.writeFile(QStringLiteral("a.txt"), "x");
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // 23:30:00.456 UTC on 7 March is 08:30 on 8 March in Japan (UTC+9). Get_Time drops the
    // milliseconds.
    setWritten(path, QDateTime(QDate(2005, 3, 7), QTime(23, 30, 0, 456), Qt::UTC));

    const QDateTime japan = FileT::global().Get_Time(path, FileT::LastWriteTime);
    EXPECT_EQ(japan.date(), QDate(2005, 3, 8));
    EXPECT_EQ(japan.time(), QTime(8, 30, 0));
    // Get_TimeStr keeps the UTC reading as digits: "20050307", "-", "233000", then the
    // milliseconds "456", then "00".
    EXPECT_EQ(FileT::global().Get_TimeStr(path), QStringLiteral("20050307-23300045600"));

    EXPECT_TRUE(FileT::global().Get_Time(path, FileT::LastAccessTime).isValid());
    // Kind 3 yields an invalid time, and so does any kind for a missing file.
    EXPECT_FALSE(FileT::global().Get_Time(path, 3).isValid());
    EXPECT_FALSE(FileT::global().Get_Time(dir.filePath(QStringLiteral("missing")), 2).isValid());
    EXPECT_EQ(FileT::global().Get_TimeStr(dir.filePath(QStringLiteral("missing"))), QString());
}

TEST(FileT, MoveRefusesAnExistingTargetAndCopyReplacesIt)
{
    TempDataFolder dir;
    dir.writeFile(QStringLiteral("ns_a.param"), "rules");
    dir.writeFile(QStringLiteral("param/ns_b.param"), "other");
    dir.writeFile(QStringLiteral("ns_b.param"), "new");
    FileT files;
    files.InitInstance();

    // A target ending in "/" names a folder, so the file keeps its own name there.
    files.MoveFile(QStringLiteral("ns_a.param"), QStringLiteral("param/"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/ns_a.param")), QByteArray("rules"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("ns_a.param")));

    // The target already exists, so MoveFile leaves both files as they were, whereas CopyFile
    // below overwrites.
    files.MoveFile(QStringLiteral("ns_b.param"), QStringLiteral("param/ns_b.param"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/ns_b.param")), QByteArray("other"));
    EXPECT_EQ(dir.readFile(QStringLiteral("ns_b.param")), QByteArray("new"));

    files.CopyFile(QStringLiteral("ns_b.param"), QStringLiteral("param/ns_b.param"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/ns_b.param")), QByteArray("new"));
}

TEST(FileT, MoveKeepsTheFileInTheWayInTheTrashUnderANumberedName)
{
    TempDataFolder dir;
    QDir().mkpath(QStringLiteral("param/trash"));
    dir.writeFile(QStringLiteral("param/ns_a.param"), "edited");
    dir.writeFile(QStringLiteral("param/trash/ns_a(2).param"), "older");
    const FileT &files = FileT::global();

    QString kept;
    dir.writeFile(QStringLiteral("ns_a.param"), "new");
    EXPECT_TRUE(
        files.moveKeeping(QStringLiteral("ns_a.param"), QStringLiteral("param"), QStringLiteral("param/trash"), &kept));
    EXPECT_EQ(kept, QStringLiteral("ns_a(3).param"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/ns_a.param")), QByteArray("new"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/trash/ns_a(3).param")), QByteArray("edited"));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/trash/ns_a(2).param")), QByteArray("older"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("ns_a.param")));
    // The source has now been moved, so a second call fails.
    EXPECT_FALSE(
        files.moveKeeping(QStringLiteral("ns_a.param"), QStringLiteral("param"), QStringLiteral("param/trash"), &kept));

    // Nothing in the way: nothing kept.
    dir.writeFile(QStringLiteral("ns_b.param4"), "b");
    EXPECT_TRUE(files.moveKeeping(QStringLiteral("ns_b.param4"), QStringLiteral("param"), QStringLiteral("param/trash"),
                                  &kept));
    EXPECT_EQ(kept, QString());

    // A move that cannot be made (no such folder): what was in the way is back in its place.
    dir.writeFile(QStringLiteral("elsewhere/ns_b.param4"), "c");
    EXPECT_FALSE(files.moveKeeping(QStringLiteral("param/ns_b.param4"), QStringLiteral("missing"),
                                   QStringLiteral("param/trash"), &kept));
    // Here the trash folder is missing, so param/ns_b.param4, which is in the way, cannot be kept.
    // The move fails with both files as before.
    EXPECT_FALSE(files.moveKeeping(QStringLiteral("elsewhere/ns_b.param4"), QStringLiteral("param"),
                                   QStringLiteral("missing"), &kept));
    EXPECT_EQ(dir.readFile(QStringLiteral("param/ns_b.param4")), QByteArray("b"));
    EXPECT_EQ(dir.readFile(QStringLiteral("elsewhere/ns_b.param4")), QByteArray("c"));
}

TEST(FileT, NewestDateOfFilesOrFolders)
{
    TempDataFolder dir;
    QDir(dir.path()).mkpath(QStringLiteral("box/sub"));
    dir.writeFile(QStringLiteral("box/old.txt"), "x");
    const QDateTime early(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime middle(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC);
    setWritten(dir.filePath(QStringLiteral("box/old.txt")), late);
    // Folders are stamped with utimes, which sets the access and modification times to the same
    // whole second.
    auto setFolderTime = [](const QString &path, const QDateTime &when) {
        const timeval times[2] = {{time_t(when.toSecsSinceEpoch()), 0}, {time_t(when.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(utimes(path.toLocal8Bit().constData(), times), 0);
    };
    setFolderTime(dir.filePath(QStringLiteral("box/sub")), middle);
    setFolderTime(dir.filePath(QStringLiteral("box")), early);

    const QString folder = dir.filePath(QStringLiteral("box/"));
    // Kind 1 looks at files and finds old.txt's late time. Kind 2 looks at subfolders and finds
    // sub's middle time. Kind 0 gives the newest of both.
    EXPECT_EQ(FileT::global().Get_Newest(folder, 1).toUTC(), late);
    EXPECT_EQ(FileT::global().Get_Newest(folder, 2).toUTC(), middle);
    EXPECT_EQ(FileT::global().Get_Newest(folder, 0).toUTC(), late);
}

} // namespace
