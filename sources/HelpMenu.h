#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The help texts of help.txt: topics start at "■", items inside a topic at "●". A title runs to
// the first blank line; an item's text follows it. Topics and items are numbered from 1.
class HelpMenu
{
public:
    // The program-wide instance, created on first use.
    static HelpMenu &global();

    // Loads help.txt from the current directory; false when it does not exist or cannot be read
    // (isUnreadable() tells which).
    bool Initialize();
    // help.txt was there at the last Initialize() but could not be read (a FIFO, a link that leads
    // nowhere or to a device, a file too large, text in an encoding the program cannot read).
    bool isUnreadable() const { return m_unreadable; }
    // The same from any text, for the loader and the tests.
    void Load(const QString &text);

    QString Get_Top(qint16 top_idx) const;
    QStringList Get_Tops() const;
    QStringList Get_Subs(qint16 top_idx) const;
    QString Get_Text(qint16 top_idx, qint16 sub_idx) const;
    QString Get_MenuHelp(const QString &menu_title) const;
    QString Get_DlgHelp(const QString &dlg_title) const;

private:
    struct Item {
        QString title;
        QString text;
    };
    struct Topic {
        QString title;
        QList<Item> items;
    };

    const Topic *topic(qint16 top_idx) const;
    QString lookUp(int topic_idx, const QString &title) const;

    QList<Topic> m_topics;
    bool m_unreadable = false;
    int m_menuTopic = 0;
    int m_dialogTopic = 0;
};
