#include "sources/BookmarkList.h"
#include "platform/TextFile.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList abcdef()
{
    return {"A", "B", "C", "D", "E", "F"};
}

BookmarkList listOf(const QStringList &names)
{
    BookmarkList list;
    list.InitInstance(QString(), 1);
    for (const QString &name : names)
        list.Add({name});
    return list;
}

QStringList fieldsOf(const BookmarkList &list)
{
    QStringList out;
    for (int i = 1; i <= list.Get_Num(); ++i)
        out.append(list.Get_Param(i, 1));
    return out;
}

TEST(BookmarkList, FieldsSurviveSaveAndLoad)
{
    TempDataFolder dir;
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QStringLiteral("scrapbook.list"), 4));
    const QStringList record{"ソース", "a,b", "literal &com; and &ret;", "line1\r\nline2\nlf\rcr"};
    ASSERT_TRUE(list.Add(record));
    EXPECT_EQ(dir.readFile(QStringLiteral("scrapbook.list")),
              QStringLiteral("ソース,a&com;b,literal &com; and &ret;,line1&ret;line2\nlf&ret;cr\r\n").toUtf8());

    BookmarkList again;
    ASSERT_TRUE(again.InitInstance(QStringLiteral("scrapbook.list"), 4));
    ASSERT_EQ(again.Get_Num(), 1);
    // The escapes are not themselves escaped, so literal marks come back as what they stand for;
    // a lone CR comes back as a line break instead of splitting the record.
    EXPECT_EQ(again.Get_Params(1), (QStringList{"ソース", "a,b", "literal , and \r\n", "line1\r\nline2\nlf\r\ncr"}));
}

TEST(BookmarkList, LoadKeepsOnlyLinesWithTheRightFieldCount)
{
    TempDataFolder dir;
    // Shift_JIS files from older versions still read; a lone CR ends a line, a lone LF does not.
    dir.writeFile(QStringLiteral("marks.list"),
                  QByteArray("no comma\r\nword,\r\nx,y,z\r\n\r\n\x93\xFA,t\rlf\nin,field\r\nlast,line"));
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QStringLiteral("marks.list"), 2));
    ASSERT_EQ(list.Get_Num(), 4);
    EXPECT_EQ(list.Get_Params(1), (QStringList{"word", ""}));
    EXPECT_EQ(list.Get_Params(2), (QStringList{"日", "t"}));
    EXPECT_EQ(list.Get_Params(3), (QStringList{"lf\nin", "field"}));
    EXPECT_EQ(list.Get_Params(4), (QStringList{"last", "line"}));
    EXPECT_FALSE(list.InitInstance(QStringLiteral("marks.list"), 0));
    EXPECT_EQ(list.Get_Num(), 4);
}

TEST(BookmarkList, EmptyLinesAreNoRecordsWhateverTheFieldCount)
{
    const struct {
        qint16 fields;
        QByteArray file;
        QList<QStringList> records;
    } cases[] = {
        {1, "a\r\n\r\nb\r\n", {{"a"}, {"b"}}},
        {1, "\r\n\r\n", {}},
        {1, "\ra\r\r\n", {{"a"}}},
        // A line of one blank is text, not an empty line.
        {1, " \r\n", {{" "}}},
        {2, "a,1\r\n\r\nb,2\r\n", {{"a", "1"}, {"b", "2"}}},
        {3, "\r\na,,\r\n\r\n", {{"a", "", ""}}},
    };
    for (const auto &c : cases) {
        TempDataFolder dir;
        dir.writeFile(QStringLiteral("one.list"), c.file);
        BookmarkList list;
        ASSERT_TRUE(list.InitInstance(QStringLiteral("one.list"), c.fields));
        QList<QStringList> records;
        for (int i = 1; i <= list.Get_Num(); ++i)
            records.append(list.Get_Params(i));
        EXPECT_EQ(records, c.records) << c.fields << " " << c.file.toStdString();
    }
}

TEST(BookmarkList, AddFindAndUpdate)
{
    TempDataFolder dir;
    BookmarkList list;
    list.InitInstance(QStringLiteral("bookmark.list"), 3);
    EXPECT_TRUE(list.Add({"S", "C", ""}));
    EXPECT_FALSE(list.Add({"S", "C", ""}));
    EXPECT_TRUE(list.Add({"S", "C", ""}, false, true));
    EXPECT_FALSE(list.Add({"S", "C"}));
    EXPECT_EQ(list.Get_Num(), 2);

    EXPECT_TRUE(list.Add({"S", "D", "x"}));
    EXPECT_EQ(list.Exist({"S", "D", "other"}, 2), 3);
    EXPECT_EQ(list.Exist({"S", "D", "other"}, 0), 0);
    EXPECT_EQ(list.Exist({"S", "D"}, 2), 0);
    EXPECT_TRUE(list.Exist2(QStringLiteral("S")));
    EXPECT_FALSE(list.Exist2(QStringLiteral("s")));

    EXPECT_EQ(list.Get_Items(), (QStringList{"S C", "S C", "S D x"}));
    EXPECT_EQ(list.Get_Items(1), (QStringList{"S", "S", "S"}));

    EXPECT_TRUE(list.Update(1, {"T", "", "z"}));
    EXPECT_FALSE(list.Update(4, {"T", "", "z"}));
    EXPECT_EQ(list.Get_Items().first(), QStringLiteral("T z"));
    EXPECT_EQ(list.Get_Param(1, 4), QString());
    EXPECT_EQ(list.Get_Param(0, 1), QString());
    EXPECT_TRUE(list.Get_Params(9).isEmpty());

    BookmarkList reloaded;
    reloaded.InitInstance(QStringLiteral("bookmark.list"), 3);
    EXPECT_EQ(reloaded.Get_Items(), list.Get_Items());
}

TEST(BookmarkList, MoveAndRemove)
{
    BookmarkList down = listOf(abcdef());
    down.Move(2, 5);
    EXPECT_EQ(fieldsOf(down), (QStringList{"A", "C", "D", "E", "B", "F"}));
    BookmarkList up = listOf(abcdef());
    up.Move(5, 2);
    EXPECT_EQ(fieldsOf(up), (QStringList{"A", "E", "B", "C", "D", "F"}));
    up.Move(0, 2);
    up.Move(2, 7);
    EXPECT_EQ(fieldsOf(up), (QStringList{"A", "E", "B", "C", "D", "F"}));
    up.Remove(1);
    up.Remove(9);
    EXPECT_EQ(fieldsOf(up), (QStringList{"E", "B", "C", "D", "F"}));
}

TEST(BookmarkList, SavesEmptyFilesAndKeepsTheOldOneWhenAWriteFails)
{
    TempDataFolder dir;
    BookmarkList list;
    list.InitInstance(QStringLiteral("nbookmark.list"), 2);
    list.Add({"one", ""});
    list.Add({"two", ""});
    const QByteArray saved = dir.readFile(QStringLiteral("nbookmark.list"));

    TextFile::failWritesForTesting(true);
    list.Remove(1);
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(list.Get_Num(), 1);
    EXPECT_EQ(dir.readFile(QStringLiteral("nbookmark.list")), saved);

    list.Clear();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("nbookmark.list"))));
    EXPECT_TRUE(dir.readFile(QStringLiteral("nbookmark.list")).isEmpty());
}

TEST(BookmarkList, MemoryListNeverTouchesTheDisk)
{
    TempDataFolder dir;
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QString(), 2));
    list.Add({"a", "b"});
    list.Save();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
