#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The trash of parameter files: rule files and feed files moved out of use into param/trash/ of
// the data folder, from where the user restores them or deletes them for good. The list shows each
// file by the SourceName= value written in it, and one that cannot be read by its file name.
class SourceTrash
{
public:
    struct TrashEntry {
        QString displayName;
        QString path;
    };

    // Absolute paths of param/ and param/trash/ in the data folder (the current directory).
    static QString paramFolder();
    static QString trashFolder();

    // Moves a parameter file into the trash; a trashed file of that name stays there under a
    // numbered name, which is said. False when the file does not exist or could not be moved.
    bool moveIn(const QString &path) const;
    // Moves a parameter file into param/ (a restored one, or one put into the data folder); a file
    // of that name there goes to the trash under a numbered name, which is said. False when the file
    // does not exist or could not be moved.
    static bool moveToParam(const QString &path);
    // The names of the files in the trash folder.
    static QStringList fileNames();
    // Says that `name`, which was in the way, was kept under `keptAs`, in the trash (`inTrash`: it
    // was already there) or moved to it.
    static void noteKept(const QString &name, const QString &keptAs, bool inTrash);

    // Rebuilds the table and answers its display names, entry 1 at index 0.
    QStringList Get_TrashList();
    // Deletes entry idx's file for good. False when idx is outside the table or the file is still
    // there after the deletion; a file already gone counts as deleted.
    bool Remove_FromTrash(qint32 idx);
    // Moves entry idx's file back into param/ (moveToParam). False when idx is outside the table,
    // the file no longer exists or could not be moved.
    bool GoBack_Trash(qint32 idx);

    qint32 count() const { return qint32(m_entries.size()); }

    // The display name a parameter file gives itself: the last SourceName= value of a
    // [NewsSource] section, trimmed; "" when there is none; nothing when the file cannot be read.
    static std::optional<QString> sourceName(const QString &path);

private:
    void ScanTrash();
    const TrashEntry *entry(qint32 idx) const;

    QList<TrashEntry> m_entries;
};
