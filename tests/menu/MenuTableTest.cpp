/*
 * Checks VoiceMenu's static menu table against fixed expectations. Each test scans every row into
 * maps or sets and compares them with literal ones. The tests cover row numbering, the menus that
 * set or clear levels on the road to an article, readout styles and item sources. A last test uses
 * the shipped menu.txt to check that every item either acts by itself or leads to a menu that can
 * be entered.
 */
#include "core/CMenuData.h"
#include "menu/VoiceMenu.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using L = MenuRow::Level;
using O = MenuRow::Readout;
using I = MenuRow::Items;

const VoiceMenu::MenuTable &table()
{
    return VoiceMenu::menuTable();
}

TEST(MenuTableTest, EveryMenuNumberHasItsRow)
{
    std::set<int> never;
    for (int n = 0; n < VoiceMenu::MenuCount; ++n) {
        // Row n describes menu n, so later lookups index the table by menu number.
        EXPECT_EQ(table()[n].menu, n);
        if (table()[n].neverEntered)
            never.insert(n);
    }
    // Numbers of items that act by themselves, and the two menus no operation enters.
    EXPECT_EQ(never, (std::set<int>{7, 20, 23, 47, 63, 69}));
}

TEST(MenuTableTest, LevelsOfTheRoadToAnArticle)
{
    std::map<int, L> sets, clears;
    for (const MenuRow &r : table()) {
        // Only rows that set or clear a level are recorded; None is left out.
        if (r.moveSets != L::None)
            sets[r.menu] = r.moveSets;
        if (r.buildClears != L::None)
            clears[r.menu] = r.buildClears;
    }
    EXPECT_EQ(sets, (std::map<int, L>{{1, L::Source}, {64, L::Category}, {65, L::Article}}));
    EXPECT_EQ(clears, (std::map<int, L>{{0, L::Source},
                                        {1, L::Category},
                                        {2, L::Category},
                                        {3, L::Category},
                                        {4, L::Category},
                                        {62, L::Category},
                                        {64, L::Article}}));
}

TEST(MenuTableTest, ReadoutsAndItemSources)
{
    std::map<int, O> readouts;
    std::set<int> prefixed, kept, ownItems;
    for (const MenuRow &r : table()) {
        // Numbered is treated as the default, so only other readouts are listed.
        if (r.readout != O::Numbered)
            readouts[r.menu] = r.readout;
        if (r.prefixed)
            prefixed.insert(r.menu);
        // Menus whose items come neither from menu.txt nor from a kept list fill their own items.
        if (r.items == I::Kept)
            kept.insert(r.menu);
        else if (r.items != I::MenuFile)
            ownItems.insert(r.menu);
    }
    EXPECT_EQ(readouts, (std::map<int, O>{{25, O::ItemAlone},
                                          {26, O::ItemAlone},
                                          {27, O::ItemAlone},
                                          {28, O::NumberedWhenLeft},
                                          {29, O::ItemAlone},
                                          {30, O::ItemAlone},
                                          {31, O::ItemAlone},
                                          {32, O::NumberedWhenLeft},
                                          {44, O::ItemAlone},
                                          {66, O::Line},
                                          {67, O::FindHit}}));
    EXPECT_EQ(prefixed, (std::set<int>{65}));
    EXPECT_EQ(kept, (std::set<int>{67, 69}));
    EXPECT_EQ(ownItems, (std::set<int>{1, 2, 3, 4, 6, 22, 24, 28, 32, 43, 62, 64, 65, 66, 68}));
}

// With the shipped menu.txt, every item of a menu that leads on by number reaches a menu that can
// be entered, and exactly the items whose number names no menu act by themselves.
TEST(MenuTableTest, ShippedItemsLeadToMenusThatExist)
{
    TempDataFolder data;
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath("menu.txt"), data.filePath("menu.txt")));
    ASSERT_TRUE(CMenuData::instance().InitInstance());

    std::map<int, std::set<int>> direct;
    std::map<int, std::set<int>> targets;
    for (const MenuRow &r : table()) {
        // A menu without children must have no direct items, and its items are not followed.
        if (r.childOffset == MenuRow::NoChild) {
            EXPECT_TRUE(r.direct.isEmpty()) << r.menu;
            continue;
        }
        const int count = CMenuData::instance().Get_MenuListNum(r.menu);
        EXPECT_GT(count, 0) << r.menu;
        for (int k = 1; k <= count; ++k) {
            // Direct items act by themselves and map to no child menu.
            if (r.directItem(k)) {
                direct[r.menu].insert(k);
                continue;
            }
            // Menu 9 has no direct items and targets 25 to 28, so its four items use offset 24:
            // item 1 leads to menu 25.
            const int child = k + r.childOffset;
            // The range check keeps table()[child] inside the table.
            ASSERT_GT(child, 0);
            ASSERT_LT(child, VoiceMenu::MenuCount);
            EXPECT_FALSE(table()[child].neverEntered) << r.menu << " item " << k;
            targets[r.menu].insert(child);
        }
    }
    EXPECT_EQ(direct, (std::map<int, std::set<int>>{{0, {2, 3, 4, 7}}, {5, {12, 15}}, {16, {5}}}));
    EXPECT_EQ(targets[0], (std::set<int>{1, 5, 6}));
    EXPECT_EQ(targets[5], (std::set<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24}));
    EXPECT_EQ(targets[9], (std::set<int>{25, 26, 27, 28}));
    EXPECT_EQ(targets[10], (std::set<int>{29, 30, 31, 32}));
    EXPECT_EQ(targets[11], (std::set<int>{33, 34, 35, 36, 37, 38}));
    EXPECT_EQ(targets[12], (std::set<int>{39, 40, 41, 42}));
    EXPECT_EQ(targets[16], (std::set<int>{43, 44, 45, 46, 48, 49, 50}));
    EXPECT_EQ(targets[17], (std::set<int>{55, 56, 57, 58, 59, 60, 61}));
    EXPECT_EQ(targets[46], (std::set<int>{51, 52, 53, 54}));
}

} // namespace
