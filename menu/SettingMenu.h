#pragma once

#include <QtGlobal>

// One settings menu: which setting it stores and in which form. The menu's items are the setting's
// choices in the order of their stored values.
struct SettingMenu {
    enum class Form {
        Number,      // item k is stored as k
        NumberLess1, // item k is stored as k - 1
        FirstItem,   // the item's text; the cursor on the first item equal to the value
        LastItem,    // the item's text; the cursor on the last item equal to the value
        Palette,     // the four colours in force; the cursor on the palette entry of the menu's colour
    };

    qint16 menu = 0;
    qint16 setting = 0;
    Form form = Form::NumberLess1;

    // The row of menu `menu`; nullptr for a menu that stores no setting.
    static const SettingMenu *find(qint16 menu);
};
