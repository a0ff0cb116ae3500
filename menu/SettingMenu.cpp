/*
 * Maps each settings menu's number to the setting it stores and the form its stored value takes,
 * through one fixed table searched in order.
 */
#include "menu/SettingMenu.h"

#include <array>

namespace {

using F = SettingMenu::Form;

// Every menu that stores a setting, in menu order. An offset wrong by one would store a wrong value
// nobody hears, so the table is checked item by item against menu.txt by the tests.
constexpr std::array kSettingMenus{
    SettingMenu{13, 9, F::Number},       SettingMenu{14, 10, F::NumberLess1}, SettingMenu{15, 24, F::NumberLess1},
    SettingMenu{18, 36, F::NumberLess1}, SettingMenu{19, 27, F::NumberLess1}, SettingMenu{21, 60, F::NumberLess1},
    SettingMenu{25, 1, F::Number},       SettingMenu{26, 2, F::Number},       SettingMenu{27, 3, F::Number},
    SettingMenu{28, 4, F::Number},       SettingMenu{29, 5, F::Number},       SettingMenu{30, 6, F::Number},
    SettingMenu{31, 7, F::Number},       SettingMenu{32, 8, F::Number},       SettingMenu{33, 33, F::NumberLess1},
    SettingMenu{34, 51, F::NumberLess1}, SettingMenu{35, 34, F::NumberLess1}, SettingMenu{36, 37, F::NumberLess1},
    SettingMenu{37, 39, F::NumberLess1}, SettingMenu{38, 56, F::NumberLess1}, SettingMenu{39, 35, F::NumberLess1},
    SettingMenu{40, 38, F::NumberLess1}, SettingMenu{41, 40, F::NumberLess1}, SettingMenu{42, 41, F::NumberLess1},
    SettingMenu{43, 44, F::FirstItem},   SettingMenu{44, 21, F::LastItem},    SettingMenu{45, 23, F::NumberLess1},
    SettingMenu{48, 49, F::NumberLess1}, SettingMenu{49, 22, F::NumberLess1}, SettingMenu{50, 43, F::NumberLess1},
    SettingMenu{51, 45, F::Palette},     SettingMenu{52, 46, F::Palette},     SettingMenu{53, 47, F::Palette},
    SettingMenu{54, 48, F::Palette},     SettingMenu{55, 50, F::NumberLess1}, SettingMenu{56, 55, F::NumberLess1},
    SettingMenu{57, 53, F::NumberLess1}, SettingMenu{58, 54, F::NumberLess1}, SettingMenu{59, 57, F::NumberLess1},
    SettingMenu{60, 58, F::NumberLess1}, SettingMenu{61, 59, F::NumberLess1},
};

} // namespace

// Returns a pointer into the static table, so it stays valid for the whole run and needs no
// freeing.
const SettingMenu *SettingMenu::find(qint16 menu)
{
    // A linear scan: menu numbers are distinct in the table, so the first match is the only one.
    // For example, menu 14 gives setting 10 in NumberLess1 form, so its item 3 is stored as 2.
    for (const SettingMenu &row : kSettingMenus) {
        if (row.menu == menu)
            return &row;
    }
    // Menus 16, 17, 20, 22 to 24, 46 and 47, and any negative number, store no setting.
    return nullptr;
}
