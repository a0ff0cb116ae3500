#include "core/CMenuData.h"
#include "core/CStringTable.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace {

// The program reads its tables from the current directory, as it does from the user's data folder.
class ShippedData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"caption.txt", "menu.txt"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)),
                                    m_folder.filePath(QLatin1String(name))))
                << name;
    }
    TempDataFolder m_folder;
};

TEST_F(ShippedData, CaptionsLoadInJapaneseWithAnInstalledFont)
{
    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    EXPECT_EQ(table.count(), 54);
    EXPECT_EQ(table.Get_Lang(), QStringLiteral("ja"));
    for (int i = 1; i <= 54; ++i)
        EXPECT_FALSE(table.Get_(i).isEmpty()) << i;

    const QStringList families = QFontDatabase::families();
    for (const QString &font : {table.Get_FontName(), table.Get_(23), table.Get_(24), table.Get_(25)})
        EXPECT_TRUE(families.contains(font)) << font.toStdString();
    EXPECT_EQ(table.Get_(18).split(QLatin1Char(',')).size(), 4) << "one title for each wizard page";
}

TEST_F(ShippedData, MenusHaveTheItemsTheVoiceMenuCountsOn)
{
    CMenuData menus;
    ASSERT_TRUE(menus.InitInstance());
    ASSERT_EQ(menus.count(), 70);

    // Menus whose items are choices or lead on by their position; every other menu is filled from
    // other data and carries only its name.
    const std::map<int, int> items = {
        {0, 7},   {5, 16}, {8, 2},  {9, 4},  {10, 4}, {11, 6},  {12, 4},  {13, 3},  {14, 2},  {15, 2},
        {16, 8},  {17, 7}, {18, 2}, {19, 2}, {21, 2}, {25, 10}, {26, 10}, {27, 10}, {29, 10}, {30, 10},
        {31, 10}, {33, 4}, {34, 2}, {35, 3}, {36, 2}, {37, 2},  {38, 3},  {39, 3},  {40, 2},  {41, 2},
        {42, 2},  {45, 4}, {46, 4}, {48, 2}, {49, 2}, {50, 2},  {51, 16}, {52, 16}, {53, 16}, {54, 16},
        {55, 3},  {56, 2}, {57, 3}, {58, 2}, {59, 2}, {60, 3},  {61, 3},
    };
    QSet<QString> names;
    for (int menu = 0; menu < 70; ++menu) {
        const QString name = menus.Get_MenuName(menu);
        EXPECT_FALSE(name.trimmed().isEmpty()) << menu;
        EXPECT_FALSE(names.contains(name)) << "menu help is found by name: " << name.toStdString();
        names.insert(name);
        for (const QString &item : menus.Get_MenuLists(menu))
            EXPECT_FALSE(item.trimmed().isEmpty()) << menu;
        const auto fixed = items.find(menu);
        if (fixed != items.end()) {
            EXPECT_EQ(menus.Get_MenuListNum(menu), fixed->second) << menu;
        } else if (menu != 44) {
            EXPECT_EQ(menus.Get_MenuListNum(menu), 0) << menu;
        }
    }

    // Font sizes are stored as the item's text and compared as numbers.
    const QStringList sizes = menus.Get_MenuLists(44);
    EXPECT_TRUE(sizes.contains(QStringLiteral("11")));
    EXPECT_TRUE(sizes.contains(QStringLiteral("28")));
    for (const QString &size : sizes) {
        bool ok = false;
        EXPECT_GT(size.toInt(&ok), 0);
        EXPECT_TRUE(ok) << size.toStdString();
    }
    // The custom colour menus name the same 16 palette colours.
    for (int menu : {52, 53, 54})
        EXPECT_EQ(menus.Get_MenuLists(menu), menus.Get_MenuLists(51)) << menu;
}

} // namespace
