/*
 * Loads menu.txt into a program-wide list of menus, one per non-empty line, split at commas into a
 * name and items. Lookups take a 0-based menu number and a 1-based item index, and give empty
 * values out of range. InitInstance clears the list first, so a missing or unreadable file leaves
 * no menus.
 */
#include "core/CMenuData.h"

#include "platform/TextFile.h"

#include <QFileInfo>

const QString CMenuData::FileName = QStringLiteral("menu.txt");

CMenuData &CMenuData::instance()
{
    static CMenuData data;
    return data;
}

bool CMenuData::InitInstance()
{
    m_menus.clear();
    if (!QFileInfo::exists(FileName))
        return false;
    const auto lines = TextFile::readLines(FileName);
    if (!lines)
        return false;

    for (const QString &line : *lines) {
        // Only a completely empty line is skipped: a line of blanks is a menu whose name is blanks.
        if (line.isEmpty())
            continue;
        // A file of 71 or more menu lines keeps 71, and InitInstance then returns false because
        // that is not 70.
        if (m_menus.size() == Slots)
            break;
        QStringList fields = line.split(QLatin1Char(','));
        Menu menu;
        // Splitting a non-empty line always gives at least one field; "a,,b" gives the name "a"
        // and the items "" and "b".
        menu.name = fields.takeFirst();
        menu.items = fields;
        m_menus.append(menu);
    }
    return m_menus.size() == Count;
}

const CMenuData::Menu *CMenuData::menu(int menu_no) const
{
    if (menu_no < 0 || menu_no >= m_menus.size())
        return nullptr;
    return &m_menus.at(menu_no);
}

QString CMenuData::Get_MenuName(int menu_no) const
{
    const Menu *m = menu(menu_no);
    return m ? m->name : QString();
}

int CMenuData::Get_MenuListNum(int menu_no) const
{
    const Menu *m = menu(menu_no);
    return m ? int(m->items.size()) : 0;
}

QStringList CMenuData::Get_MenuLists(int menu_no) const
{
    const Menu *m = menu(menu_no);
    return m ? m->items : QStringList();
}

QString CMenuData::Get_MenuList(int menu_no, int index) const
{
    const Menu *m = menu(menu_no);
    if (!m || index < 1 || index > m->items.size())
        return {};
    // Item 1 is element 0.
    return m->items.at(index - 1);
}
