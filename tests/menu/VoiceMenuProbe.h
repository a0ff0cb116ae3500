#pragma once

#include "menu/VoiceMenu.h"

// The voice menu's inner state and private steps, for tests only.
class VoiceMenuProbe
{
public:
    // Runs the menu on another table, so a test can give menus hooks of its own.
    static void useTable(VoiceMenu &m, const VoiceMenu::MenuTable &table) { m.m_table = &table; }
    static void Set_Menu(VoiceMenu &m, qint16 n) { m.Set_Menu(n); }
    static bool makeNewsList(VoiceMenu &m, qint16 source, qint16 category) { return m.makeNewsList(source, category); }

    static QStringList &items(VoiceMenu &m) { return m.m_items; }
    static QString &text(VoiceMenu &m) { return m.m_text; }
    static QString &extra(VoiceMenu &m) { return m.m_extra; }
    static QString &prefix(VoiceMenu &m) { return m.m_prefix; }
    static qint32 &cursor(VoiceMenu &m) { return m.m_cursor; }
    static qint16 &findMenu(VoiceMenu &m) { return m.m_find_menu; }
    static qint32 &findCount(VoiceMenu &m) { return m.m_find_count; }
    static qint16 source(const VoiceMenu &m) { return m.m_source; }
    static qint16 category(const VoiceMenu &m) { return m.m_category; }
    static qint32 article(const VoiceMenu &m) { return m.m_article; }
    static void setRoad(VoiceMenu &m, qint16 source, qint16 category, qint32 article)
    {
        m.m_source = source;
        m.m_category = category;
        m.m_article = article;
    }
    static bool firstRun(const VoiceMenu &m) { return m.m_first_run; }
    static void setReading(VoiceMenu &m, bool readable, bool reading)
    {
        m.m_readable = readable;
        m.m_reading = reading;
    }
    static BookmarkList *pageBookmarks(VoiceMenu &m) { return m.m_bbmlist.get(); }

    // The menus under the current one, bottom first, with their cursors.
    static QList<QPair<qint16, qint32>> stack(const VoiceMenu &m)
    {
        QList<QPair<qint16, qint32>> pairs;
        for (qint16 i = 0; i < m.m_depth; ++i)
            pairs.append({m.m_stack_menu.value(i), m.m_stack_cursor.value(i)});
        return pairs;
    }
};
