/*
 * Holds the records in memory beside a cache of each record's encoded file line, and rewrites the
 * whole file through KeptFile after each change. InitInstance decodes the file, splits it with
 * SplitRecords and keeps only lines with exactly the right number of fields, unescaping each one.
 * The editing calls keep m_records and m_lines the same length and in the same order, and Save
 * encodes only lines that are missing before it writes them all.
 */
#include "sources/BookmarkList.h"

#include "core/GlobalState.h"
#include "platform/TextFile.h"

bool BookmarkList::InitInstance(const QString &path, qint16 param_num, qint64 maxBytes)
{
    // Every record needs at least one field, since Exist2 and Get_Items read record.first().
    if (param_num < 1)
        return false;
    // This is set for an empty path too, so Save later finds the path empty and writes nothing.
    m_file.setFile(path, m_name, maxBytes);
    m_paramNum = param_num;
    m_records.clear();
    m_lines.clear();
    m_saved = true;
    if (path.isEmpty())
        return true;
    const std::optional<QByteArray> bytes = m_file.read();
    bool lossy = false;
    const std::optional<QString> text = bytes ? TextFile::decode(*bytes, &lossy) : std::nullopt;
    // Text in an encoding the program cannot read is no list to show, nor one to write over.
    if (bytes && !text)
        m_file.setUnreadable();
    // Checked after read(), so it covers a file that read() itself marked as well as one whose
    // text could not be decoded.
    if (m_file.isUnreadable())
        GlobalState::instance().noteFile(unreadableText());
    if (!text)
        return true;
    for (const QString &line : SplitRecords(*text, m_paramNum)) {
        // An empty line is no record, also where one field per record would let it pass as one.
        if (line.isEmpty())
            continue;
        const QStringList pieces = line.split(QLatin1Char(','));
        // An escaped field holds no ",", so a record of N fields splits into exactly N pieces.
        // With 3 fields, "a,b" gives 2 pieces: the line is dropped and the load counts as lossy.
        if (pieces.size() != m_paramNum) {
            lossy = true;
            continue;
        }
        QStringList record;
        for (const QString &piece : pieces)
            record.append(UnescapeField(piece));
        m_records.append(record);
    }
    // All cached lines start empty, so the first Save encodes every record afresh.
    m_lines.resize(m_records.size());
    if (lossy)
        m_file.setLossy();
    return true;
}

qint32 BookmarkList::Exist(const QStringList &params, qint16 last_idx) const
{
    if (m_records.isEmpty() || params.size() != m_paramNum)
        return 0;
    // An index out of range compares every field. With 3 fields and last_idx 2, only fields 1 and
    // 2 must match. The answer is the 1-based position, or 0.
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
    // Emptying the cached line makes Save encode the new fields.
    m_lines[idx - 1].clear();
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
    // The empty placeholder keeps m_lines at the same index as m_records until Save fills it.
    m_lines.append(QByteArray());
    if (!no_save)
        Save();
    return true;
}

void BookmarkList::Remove(qint32 idx, bool no_save)
{
    if (!isRecord(idx))
        return;
    m_records.removeAt(idx - 1);
    m_lines.removeAt(idx - 1);
    if (!no_save)
        Save();
}

void BookmarkList::Clear(bool no_save)
{
    m_records.clear();
    m_lines.clear();
    if (!no_save)
        Save();
}

void BookmarkList::Move(qint32 source, qint32 dest)
{
    if (!isRecord(source) || !isRecord(dest))
        return;
    m_records.move(source - 1, dest - 1);
    // Both lists move alike, so each cached line stays with its record.
    m_lines.move(source - 1, dest - 1);
    Save();
}

bool BookmarkList::Save()
{
    if (m_file.path().isEmpty())
        return true;
    // Each record's line is made once and kept until the record changes: a move in a long list
    // writes the lines it already has.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_lines[i].isEmpty())
            m_lines[i] = lineOf(m_records[i]);
    }
    // A failed write keeps the previous file whole; the list in memory keeps the change.
    m_saved = m_file.save(m_lines);
    return m_saved;
}

QByteArray BookmarkList::lineOf(const QStringList &record)
{
    QByteArray line;
    for (qsizetype j = 0; j < record.size(); ++j) {
        if (j > 0)
            line += ',';
        line += EscapeField(record[j]).toUtf8();
    }
    return line + "\r\n";
}

QString BookmarkList::refusalText() const
{
    if (m_saved)
        return QString();
    switch (m_file.refusal()) {
    case KeptFile::Refusal::Unreadable:
        return m_name + QStringLiteral("を読み込めなかったため、保存しません");
    case KeptFile::Refusal::TooLarge:
        return m_name + QStringLiteral("が大きくなりすぎて読み込めなくなるため、保存しませんでした。"
                                       "要らないものを削除してください");
    default:
        return QString();
    }
}

QString BookmarkList::unreadableText(const QString &name, const QString &path)
{
    return name + QStringLiteral("を読み込めませんでした。") + path +
           QStringLiteral(" を確かめて起動し直すまで、保存しません");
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
        // Empty fields are skipped: ["a","","c"] gives "a c".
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
    // Nothing to escape leaves the field as it is.
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('\r')) && !field.contains(QChar(0)))
        return field;
    QString out = field;
    // A NUL shows and says nothing, and a file holding one reads as text of another encoding.
    out.remove(QChar(0));
    out.replace(QLatin1String(","), QLatin1String("&com;"));
    // CR LF is replaced before a lone CR; in the other order "a\r\nb" would become "a&ret;\nb"
    // instead of "a&ret;b". A lone LF is left as it is, and SplitRecords keeps it.
    out.replace(QLatin1String("\r\n"), QLatin1String("&ret;"));
    // A lone CR would end the line when read back and cost the whole record.
    out.replace(QLatin1Char('\r'), QLatin1String("&ret;"));
    return out;
}

QString BookmarkList::UnescapeField(const QString &field)
{
    QString out = field;
    out.replace(QLatin1String("&com;"), QLatin1String(","));
    // Each "&ret;" comes back as CR LF, so a field's lone CR reads back as CR LF.
    out.replace(QLatin1String("&ret;"), QLatin1String("\r\n"));
    return out;
}

QStringList BookmarkList::SplitRecords(const QString &text, qint16 fields)
{
    QStringList lines;
    const auto take = [&](QStringView segment, bool endsInCr) {
        // Older versions wrote a field's lone LF as it is, inside a line ended by CR LF.
        if (!segment.contains(u'\n') || (endsInCr && segment.count(u',') == fields - 1)) {
            lines.append(segment.toString());
            return;
        }
        for (const QStringView piece : segment.split(u'\n'))
            lines.append(piece.toString());
    };
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != u'\r')
            continue;
        take(QStringView(text).sliced(start, i - start), true);
        // CR LF counts as a single break, not as a break followed by an empty line.
        if (i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last CR is not CR-ended, so any LF in it splits it.
    if (start < n)
        take(QStringView(text).sliced(start), false);
    return lines;
}
