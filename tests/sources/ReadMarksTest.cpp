/*
 * Checks ReadMarks. safeName turns a category name into a file name kept inside its folder, and
 * filePath places it as data/<module>/<name>.list. removeStale deletes list files that no current
 * category maps to. An opened ReadMarks adds and finds title marks per 1-based category, with one
 * file for each mapped name.
 */
#include "sources/ReadMarks.h"
#include "core/GlobalState.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ReadMarks, SafeNames)
{
    // The cases put the cap at 200 UTF-8 bytes. 66 of these 3-byte characters (198 bytes) fit, and
    // 67 (201) do not. 65 of them plus one letter and a 4-byte emoji make 200 and stay whole. With
    // two letters the emoji would reach 201, so it is dropped whole.
    const QString longName(100, QChar(0x3042)); // 300 bytes in UTF-8
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString name;
        QString safe;
    } cases[] = {
        {"国内 ニュース", "国内 ニュース"},
        {"x.y", "x.y"},
        {"../x", "_._x"},
        {"..", "_."},
        {".hidden", "_hidden"},
        {"a/b\\c", "a_b_c"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {QStringLiteral("t\tn\nd\x7f") + QChar(0x85), "t_n_d__"},
        {QStringLiteral("lone") + QChar(0xD800), "lone_"},
        {longName, longName.left(66)},
        {QString(65, QChar(0x3042)) + QStringLiteral("ab") + emoji, QString(65, QChar(0x3042)) + "ab"},
        {QString(65, QChar(0x3042)) + QStringLiteral("a") + emoji, QString(65, QChar(0x3042)) + "a" + emoji},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ReadMarks::safeName(c.name), c.safe);
    }
    EXPECT_EQ(ReadMarks::filePath("tarn4", "a/b"), QStringLiteral("data/tarn4/a_b.list"));
}

TEST(ReadMarks, StaleFilesAreComparedThroughTheMapping)
{
    TempDataFolder data;
    for (const char *name : {"data/m/a_b.list", "data/m/_x.list", "data/m/old.list", "data/m/keep.txt", "other.list"})
        data.writeFile(name, "t,\r\n");
    // A folder named like a list file is not deleted.
    QDir().mkpath(data.filePath("data/m/sub.list"));

    // a/b and .x map to a_b.list and _x.list, which stay. old.list goes, and keep.txt and the
    // other.list outside the folder are left alone.
    ReadMarks::removeStale("m", {"a/b", ".x", "new"});
    EXPECT_EQ(QDir(data.filePath("data/m")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"_x.list", "a_b.list", "keep.txt", "sub.list"}));
    EXPECT_TRUE(QFile::exists(data.filePath("other.list")));
}

// Categories of one source whose names make one file name ("a/b" and "a_b", or one name twice) share
// its marks: what one marks the other finds, and the saves of one are no other program's change to
// the other, so no copy is kept and nothing is said.
TEST(ReadMarks, CategoriesOfOneFileShareItsMarks)
{
    TempDataFolder data;
    GlobalState::reset();
    QDir().mkpath(ReadMarks::folder("m"));
    ReadMarks marks;
    marks.open("m", {"a/b", "c", "a_b"});
    EXPECT_TRUE(marks.add(1, "t1"));
    EXPECT_TRUE(marks.add(3, "t2"));
    EXPECT_TRUE(marks.add(1, "t3"));
    // The numbers found follow the order in which titles went into the shared file, whichever
    // category added them. 0 means not found.
    EXPECT_EQ(marks.find(3, "t1"), 1);
    EXPECT_EQ(marks.find(1, "t2"), 2);
    EXPECT_EQ(marks.find(2, "t1"), 0);
    EXPECT_EQ(QDir(data.filePath("data/m")).entryList(QDir::Files), QStringList{"a_b.list"});
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
}

TEST(ReadMarks, CategoryWithoutAListFindsAndChangesNothing)
{
    TempDataFolder data;
    ReadMarks marks;
    marks.open("m", {"c"});
    EXPECT_TRUE(marks.add(1, "t"));
    EXPECT_FALSE(marks.add(1, "t"));
    EXPECT_FALSE(marks.add(2, "t"));
    EXPECT_EQ(marks.find(2, "t"), 0);

    QStringList items{"t", "u"};
    EXPECT_EQ(marks.applyToListing(2, items, [](qint32 i) { return i == 1 ? QString("t") : QString("u"); }), 0);
    EXPECT_EQ(items, (QStringList{"t", "u"}));
    // Only u lacks a mark, so it alone gets the prefix and the count is 1.
    EXPECT_EQ(marks.applyToListing(1, items, [](qint32 i) { return i == 1 ? QString("t") : QString("u"); }), 1);
    EXPECT_EQ(items, (QStringList{"t", ReadMarks::UnreadPrefix + "u"}));
}

} // namespace
