#include "sources/BookmarkList.h"

#include "platform/TextFile.h"

#include <QFileInfo>

bool BookmarkList::InitInstance(const QString &path, qint16 param_num)
{
    if (param_num < 1)
        return false;
    m_path = path;
    m_paramNum = param_num;
    m_records.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    const auto text = TextFile::read(path);
    if (!text)
        return true;
    for (const QString &line : SplitRecords(*text)) {
        // An empty line is no record, also where one field per record would let it pass as one.
        if (line.isEmpty())
            continue;
        const QStringList pieces = line.split(QLatin1Char(','));
        if (pieces.size() != m_paramNum)
            continue;
        QStringList record;
        for (const QString &piece : pieces)
            record.append(UnescapeField(piece));
        m_records.append(record);
    }
    return true;
}

qint32 BookmarkList::Exist(const QStringList &params, qint16 last_idx) const
{
    if (m_records.isEmpty() || params.size() != m_paramNum)
        return 0;
    const int fields = (last_idx <= 0 || last_idx > m_paramNum) ? m_paramNum : last_idx;
    for (qint32 i = 0; i < Get_Num(); ++i) {
        if (m_records[i].mid(0, fields) == params.mid(0, fields))
            return i + 1;
    }
    return 0;
}

bool BookmarkList::Exist2(const QString &key) const
{
    for (const QStringList &record : m_records) {
        if (record.first() == key)
            return true;
    }
    return false;
}

bool BookmarkList::Update(qint32 idx, const QStringList &params)
{
    if (!isRecord(idx) || params.size() != m_paramNum)
        return false;
    m_records[idx - 1] = params;
    Save();
    return true;
}

bool BookmarkList::Add(const QStringList &params, bool no_save, bool no_check)
{
    if (params.size() != m_paramNum)
        return false;
    if (!no_check && Exist(params, 0) != 0)
        return false;
    m_records.append(params);
    if (!no_save)
        Save();
    return true;
}

void BookmarkList::Remove(qint32 idx, bool no_save)
{
    if (!isRecord(idx))
        return;
    m_records.removeAt(idx - 1);
    if (!no_save)
        Save();
}

void BookmarkList::Clear(bool no_save)
{
    m_records.clear();
    if (!no_save)
        Save();
}

void BookmarkList::Move(qint32 source, qint32 dest)
{
    if (!isRecord(source) || !isRecord(dest))
        return;
    m_records.move(source - 1, dest - 1);
    Save();
}

bool BookmarkList::Save()
{
    if (m_path.isEmpty())
        return true;
    QString text;
    for (const QStringList &record : m_records) {
        for (int j = 0; j < record.size(); ++j) {
            if (j > 0)
                text += QLatin1Char(',');
            text += EscapeField(record[j]);
        }
        text += QLatin1String("\r\n");
    }
    // A failed write keeps the previous file whole; the list in memory keeps the change.
    m_saved = TextFile::write(m_path, text);
    return m_saved;
}

QString BookmarkList::Get_Param(qint32 idx, qint16 param_idx) const
{
    if (!isRecord(idx) || param_idx < 1 || param_idx > m_paramNum)
        return QString();
    return m_records[idx - 1][param_idx - 1];
}

QStringList BookmarkList::Get_Params(qint32 idx) const
{
    return isRecord(idx) ? m_records[idx - 1] : QStringList();
}

QStringList BookmarkList::Get_Items(qint16 last_idx) const
{
    const int fields = (last_idx <= 0 || last_idx > m_paramNum) ? m_paramNum : last_idx;
    QStringList items;
    for (const QStringList &record : m_records) {
        QString text = record.first();
        for (int j = 1; j < fields; ++j) {
            if (!record[j].isEmpty())
                text += QLatin1Char(' ') + record[j];
        }
        items.append(text);
    }
    return items;
}

QString BookmarkList::EscapeField(const QString &field)
{
    QString out = field;
    out.replace(QLatin1String(","), QLatin1String("&com;"));
    out.replace(QLatin1String("\r\n"), QLatin1String("&ret;"));
    // A lone CR would end the line when read back and cost the whole record.
    out.replace(QLatin1Char('\r'), QLatin1String("&ret;"));
    return out;
}

QString BookmarkList::UnescapeField(const QString &field)
{
    QString out = field;
    out.replace(QLatin1String("&com;"), QLatin1String(","));
    out.replace(QLatin1String("&ret;"), QLatin1String("\r\n"));
    return out;
}

QStringList BookmarkList::SplitRecords(const QString &text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r') {
            current += c;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        lines.append(current);
        current.clear();
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}
