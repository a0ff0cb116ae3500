/*
 * Checks CMenuData loading menu.txt from the test's data folder. Each line that is not empty is a
 * menu: its first comma field is the name and the rest are its items, all kept as written, with no
 * trimming and no comment syntax. InitInstance answers true for the 70 menus of the first test and
 * false for 12 or 75. The menus that were read stay usable either way, while a missing file
 * empties the table.
 */
#include "core/CMenuData.h"
#include "support/TempDataFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// `count` menus "m0" .. named by number, each with one item.
QByteArray menuLines(int from, int count)
{
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += QStringLiteral("m%1,item\r\n").arg(i).toUtf8();
    return out;
}

TEST(CMenuData, ReadsNamesAndItemsAsWritten)
{
    TempDataFolder folder;
    QByteArray file = "Main,one, two ,three\r\n\r\n   \r\nNoItems\r\n# not a comment,x\n";
    file += menuLines(4, 66);
    folder.writeFile(QStringLiteral("menu.txt"), file);

    CMenuData data;
    ASSERT_TRUE(data.InitInstance());
    EXPECT_EQ(data.count(), 70);
    EXPECT_EQ(data.Get_MenuName(0), QStringLiteral("Main"));
    EXPECT_EQ(data.Get_MenuListNum(0), 3);
    EXPECT_EQ(data.Get_MenuLists(0),
              (QStringList{QStringLiteral("one"), QStringLiteral(" two "), QStringLiteral("three")}));
    EXPECT_EQ(data.Get_MenuList(0, 2), QStringLiteral(" two "));
    // Items are numbered from 1, so 0 and any number past the last answer empty.
    EXPECT_EQ(data.Get_MenuList(0, 4), QString());
    EXPECT_EQ(data.Get_MenuList(0, 0), QString());

    EXPECT_EQ(data.Get_MenuName(1), QStringLiteral("   ")) << "a line of blanks is a menu";
    EXPECT_EQ(data.Get_MenuListNum(1), 0);
    EXPECT_EQ(data.Get_MenuName(2), QStringLiteral("NoItems"));
    EXPECT_TRUE(data.Get_MenuLists(2).isEmpty());
    EXPECT_EQ(data.Get_MenuName(3), QStringLiteral("# not a comment"));
    EXPECT_EQ(data.Get_MenuName(69), QStringLiteral("m69"));
}

TEST(CMenuData, NumbersOutsideTheMenusReadAnswerEmpty)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("menu.txt"), menuLines(0, 12));
    CMenuData data;
    EXPECT_FALSE(data.InitInstance()) << "12 menus are not the full table";
    EXPECT_EQ(data.Get_MenuList(11, 1), QStringLiteral("item")) << "but those read are usable";
    for (int menu : {-1, 12, 69, 70, 32767}) {
        EXPECT_EQ(data.Get_MenuName(menu), QString()) << menu;
        EXPECT_EQ(data.Get_MenuListNum(menu), 0) << menu;
        EXPECT_TRUE(data.Get_MenuLists(menu).isEmpty()) << menu;
        EXPECT_EQ(data.Get_MenuList(menu, 1), QString()) << menu;
    }
}

TEST(CMenuData, TooManyLinesStopAtTheLastSlot)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("menu.txt"), menuLines(0, 75));
    CMenuData data;
    EXPECT_FALSE(data.InitInstance());
    // The table stops at Slots entries: m70 is still read, m71 and later are dropped.
    EXPECT_EQ(data.count(), CMenuData::Slots);
    EXPECT_EQ(data.Get_MenuName(70), QStringLiteral("m70"));
    EXPECT_EQ(data.Get_MenuName(71), QString());
}

TEST(CMenuData, MissingFileEmptiesTheTable)
{
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("menu.txt"), menuLines(0, 70));
    CMenuData data;
    ASSERT_TRUE(data.InitInstance());
    QFile::remove(folder.filePath(QStringLiteral("menu.txt")));
    // A failed reload clears what the earlier load held instead of keeping it.
    EXPECT_FALSE(data.InitInstance());
    EXPECT_EQ(data.count(), 0);
    EXPECT_EQ(data.Get_MenuName(0), QString());
}

} // namespace
