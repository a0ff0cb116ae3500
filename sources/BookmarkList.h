#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A small table of records of N text fields, mirrored in a list file that is rewritten after every
// change. One record per line, fields joined by ","; a "," inside a field is written "&com;" and a
// line break "&ret;". Field arrays cross the interface as QStringList, field 1 at index 0.
// Records are numbered from 1.
class BookmarkList
{
public:
    // An empty path keeps the list in memory only. A missing or unreadable file loads empty.
    bool InitInstance(const QString &path, qint16 param_num);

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

    qint32 Get_Num() const { return qint32(m_records.size()); }
    qint16 Get_ParamNum() const { return m_paramNum; }
    QString Get_Param(qint32 idx, qint16 param_idx) const;
    QStringList Get_Params(qint32 idx) const;
    QStringList Get_Items(qint16 last_idx = 0) const;

    static QString EscapeField(const QString &field);
    static QString UnescapeField(const QString &field);
    // The lines of a list file: each ends at CR LF or at a lone CR; a lone LF stays inside its line.
    static QStringList SplitRecords(const QString &text);

private:
    bool isRecord(qint32 idx) const { return idx >= 1 && idx <= Get_Num(); }

    QString m_path;
    qint16 m_paramNum = 1;
    QList<QStringList> m_records;
    bool m_saved = true;
};
