#pragma once

#include <QList>
#include <QString>

// The user's browser favourites: every Internet shortcut (.url) in the Favorites folder and the
// folders below it, with the address each one holds. The folder is a per-user setting, the value
// Path of the section Favorites in the program's per-user key; it is empty until the user names a
// folder, and then nothing is found. Shortcuts are numbered from 1: those of the sub-folders (deepest
// first, by name) before those of a folder itself. Links to folders are not followed, so a link
// that loops back cannot keep the scan going, and a folder too large to be one of favourites (the
// root, say) is read only in part, which is said.
class CFavorites
{
public:
    static const QString SectionKey;
    static const QString ValueKey;

    // Forgets earlier results, reads the folder's name and scans it.
    void InitInstance();
    void ExitInstance();

    qint32 Get_Num() const { return qint32(m_shortcuts.size()); }
    // The file name without ".url".
    QString Get_Name(qint32 idx) const;
    // The address; "" when the file names none.
    QString Get_URL(qint32 idx) const;
    // The shortcut's folder relative to the Favorites folder, levels joined by "/"; "" for the
    // Favorites folder itself.
    QString Get_Path(qint32 idx) const;
    QString Get_FavoritesPath() const { return m_favoritesPath; }

    // The address a shortcut file gives: the rest of the first "BASEURL=" line after a "[DEFAULT]"
    // line, both matched without regard to letter case; "" without them or when unreadable.
    static QString readAddress(const QString &file);

private:
    struct Shortcut {
        QString path;
        QString name;
        QString url;
        // The file as listed: its extension may be written in capitals.
        QString file;
    };

    void ScanFolder(const QString &folder, const QString &relative, const QString &extension);
    const Shortcut *shortcut(qint32 idx) const;

    QString m_favoritesPath;
    QList<Shortcut> m_shortcuts;
    // Entries still to be looked at; below zero once the scan stopped short.
    qint32 m_entriesLeft = 0;
};
