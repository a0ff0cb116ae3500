#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The voice menu's 70 menus from menu.txt in the current directory: one line per menu, numbered
// from 0; the line's first field is the menu's name, the further fields its items 1, 2, ...
class CMenuData
{
public:
    static constexpr int Count = 70;
    // Room for one menu more than the voice menu has; lines beyond it are not read.
    static constexpr int Slots = 71;
    static const QString FileName;

    // The program-wide table.
    static CMenuData &instance();

    // True only when exactly 70 menus were read; the menus read stay usable either way.
    bool InitInstance();

    int count() const { return int(m_menus.size()); }
    // "" outside the menus read.
    QString Get_MenuName(int menu_no) const;
    // 0 outside the menus read.
    int Get_MenuListNum(int menu_no) const;
    // The items in order (item 1 first); empty outside the menus read.
    QStringList Get_MenuLists(int menu_no) const;
    // "" outside the menus read or the menu's items 1..n.
    QString Get_MenuList(int menu_no, int index) const;

private:
    struct Menu {
        QString name;
        QStringList items;
    };
    const Menu *menu(int menu_no) const;

    QVector<Menu> m_menus;
};
