#include "sources/BookmarkList.h"

#include "core/GlobalState.h"
#include "platform/KeptCopy.h"
#include "platform/TextFile.h"

bool BookmarkList::InitInstance(const QString &path, qint16 param_num)
{
    if (param_num < 1)
        return false;
    m_path = path;
    m_paramNum = param_num;
    m_records.clear();
    m_lines.clear();
    m_saved = true;
    m_unreadable = false;
    m_lossy = false;
    m_onDisk = {};
    m_readSize = 0;
    m_readHash = qHash(QByteArrayView());
    m_written.clear();
    m_wasWritten = false;
    if (path.isEmpty())
        return true;
    // Taken before the read: a file changed while it is read is another version, kept at the first save.
    m_onDisk = FileStamps::versionOf(path);
    // A link that leads nowhere is there: a file that cannot be read, not an empty list.
    if (TextFile::isMissing(path))
        return true;
    bool lossy = false;
    const std::optional<QByteArray> bytes = TextFile::readBytes(path);
    if (!bytes) {
        m_unreadable = true;
        GlobalState::instance().noteFile(unreadableText(m_name, m_path));
        return true;
    }
    m_readSize = bytes->size();
    m_readHash = qHash(QByteArrayView(*bytes));
    const QString text = TextFile::decode(*bytes, &lossy);
    for (const QString &line : SplitRecords(text, m_paramNum)) {
        // An empty line is no record, also where one field per record would let it pass as one.
        if (line.isEmpty())
            continue;
        const QStringList pieces = line.split(QLatin1Char(','));
        if (pieces.size() != m_paramNum) {
            lossy = true;
            continue;
        }
        QStringList record;
        for (const QString &piece : pieces)
            record.append(UnescapeField(piece));
        m_records.append(record);
    }
    m_lines.resize(m_records.size());
    m_lossy = lossy;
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
    m_lines.move(source - 1, dest - 1);
    Save();
}

bool BookmarkList::Save()
{
    if (m_path.isEmpty())
        return true;
    // What could not be read is not written over; a file another program wrote since, or one the load
    // could not take whole, is kept first.
    std::optional<QByteArray> disk;
    const bool changed = !m_unreadable && changedOnDisk(disk);
    if (m_unreadable || (changed && !keepBeside(KeptCopy::saidChanged, disk)) ||
        (!changed && m_lossy && !keepBeside(KeptCopy::said))) {
        m_saved = false;
        return false;
    }
    // Each record's line is made once and kept until the record changes: a move in a long list
    // writes the lines it already has.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_lines[i].isEmpty())
            m_lines[i] = lineOf(m_records[i]);
    }
    // A failed write keeps the previous file whole; the list in memory keeps the change.
    FileStamps::Version written;
    m_saved = TextFile::writePieces(m_path, m_lines, &written);
    if (written.exists) {
        m_onDisk = written;
        m_written = m_lines;
        m_wasWritten = true;
    }
    return m_saved;
}

bool BookmarkList::changedOnDisk(std::optional<QByteArray> &disk)
{
    const FileStamps::Version now = FileStamps::versionOf(m_path);
    if (now == m_onDisk)
        return false;
    // The stamp tells only that something touched the file (a sync tool, `touch`, the same bytes
    // saved again): the bytes tell whether anything was written.
    if (!now.exists)
        return true;
    disk = TextFile::readBytes(m_path);
    if (!disk || !holdsWhatWasKnown(*disk))
        return true;
    m_onDisk = now;
    return false;
}

bool BookmarkList::holdsWhatWasKnown(const QByteArray &disk) const
{
    if (!m_wasWritten)
        return disk.size() == m_readSize && qHash(QByteArrayView(disk)) == m_readHash;
    qsizetype at = 0;
    for (const QByteArray &piece : m_written) {
        if (disk.size() - at < piece.size() || QByteArrayView(disk).sliced(at, piece.size()) != piece)
            return false;
        at += piece.size();
    }
    return at == disk.size();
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

bool BookmarkList::keepBeside(QString (*said)(const QString &name, const QString &copy),
                              const std::optional<QByteArray> &bytes)
{
    // Whatever the copy holds is safe from now on: a write that fails next is not copied again.
    const FileStamps::Version version = FileStamps::versionOf(m_path);
    const std::optional<QString> copy = bytes ? KeptCopy::make(m_path, *bytes) : KeptCopy::make(m_path);
    if (!copy)
        return false;
    m_lossy = false;
    m_onDisk = version;
    if (bytes) {
        m_readSize = bytes->size();
        m_readHash = qHash(QByteArrayView(*bytes));
        m_wasWritten = false;
        m_written.clear();
    }
    if (!copy->isEmpty())
        GlobalState::instance().noteFile(said(m_name, *copy));
    return true;
}

QString BookmarkList::refusalText() const
{
    return m_unreadable ? m_name + QStringLiteral("を読み込めなかったため、保存しません") : QString();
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
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('\r')))
        return field;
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
        if (i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(QStringView(text).sliced(start), false);
    return lines;
}
