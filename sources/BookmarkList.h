#pragma once

#include "platform/KeptFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A small table of records of N text fields, mirrored in a list file that is rewritten after every
// change. One record per line, fields joined by ","; a "," inside a field is written "&com;" and a
// line break "&ret;". Field arrays cross the interface as QStringList, field 1 at index 0.
// Records are numbered from 1.
//
// Nothing the file held is lost by a save (KeptFile): a file that is there but cannot be read is
// never written in this run (the list works in memory, and each save is refused); before the first
// save over a file whose load dropped lines or could not decode some bytes, the file as it was is
// kept beside it; and so is the file another program wrote since the list last read or wrote it. A
// save that would make the file too large to be read back is refused. All are said under the list's
// name.
class BookmarkList
{
public:
    // An empty path keeps the list in memory only. A missing file loads empty; so does one that
    // cannot be read, which is then never written. The file is read up to `maxBytes`, and no save
    // makes it larger.
    bool InitInstance(const QString &path, qint16 param_num, qint64 maxBytes = FileDoor::DefaultMaxBytes);
    // The name the user knows the list by, used in what is said of its file; set before InitInstance.
    void setSpokenName(const QString &name) { m_name = name; }

    qint32 Exist(const QStringList &params, qint16 last_idx) const;
    bool Exist2(const QString &key) const;
    bool Update(qint32 idx, const QStringList &params);
    bool Add(const QStringList &params, bool no_save = false, bool no_check = false);
    void Remove(qint32 idx, bool no_save = false);
    void Clear(bool no_save = false);
    void Move(qint32 source, qint32 dest);
    // Writes the list; false when the file could not be written whole, which leaves it as it was.
    // A list kept in memory only has nothing to write and answers true.
    bool Save();
    // The file holds the list as it is in memory: false after a change that could not be written
    // (the change is kept in memory for this run), true again once a write succeeds.
    bool IsSaved() const { return m_saved; }
    // The file was there but could not be read: nothing is written to it in this run.
    bool IsUnreadable() const { return m_file.isUnreadable(); }
    // Said in place of a save's confirmation when the last save wrote nothing because the file could
    // not be read, or because the list would have grown past what can be read back; "" otherwise.
    QString refusalText() const;
    // Said where the list would be shown when its file could not be read.
    QString unreadableText() const { return unreadableText(m_name, m_file.path()); }

    qint32 Get_Num() const { return qint32(m_records.size()); }
    qint16 Get_ParamNum() const { return m_paramNum; }
    QString Get_Param(qint32 idx, qint16 param_idx) const;
    QStringList Get_Params(qint32 idx) const;
    QStringList Get_Items(qint16 last_idx = 0) const;

    static QString EscapeField(const QString &field);
    static QString UnescapeField(const QString &field);
    // The lines of a list file of `fields` fields: each ends at CR LF, CR or LF, whatever wrote the
    // file. A lone LF inside a line that ends in CR and holds one record of `fields` fields as it is
    // stays in it: that is how a field's lone LF is written.
    static QStringList SplitRecords(const QString &text, qint16 fields);

    // What is said of a list's file that could not be read, with the list's name and the file's path.
    static QString unreadableText(const QString &name, const QString &path);

private:
    bool isRecord(qint32 idx) const { return idx >= 1 && idx <= Get_Num(); }
    // A record as its line of the file, UTF-8, CR LF ended.
    static QByteArray lineOf(const QStringList &record);

    KeptFile m_file;
    QString m_name;
    qint16 m_paramNum = 1;
    QList<QStringList> m_records;
    // Each record's line of the file, made at its first save; empty until then and after a change.
    QList<QByteArray> m_lines;
    bool m_saved = true;
};
