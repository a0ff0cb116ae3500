/*
 * Maps a source's category names to read-mark lists on disk and keeps those lists in line with
 * headline listings. Names go through safeName to become file names under data/<module>. open
 * builds one BookmarkList for each distinct file, plus a vector that maps category numbers to
 * lists, so categories whose names map to one file share one list. Every category lookup goes
 * through list, which answers null outside 1 to the count, and the other members take that null as
 * nothing to do.
 */
#include "sources/ReadMarks.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

const QString kMarksExtension = QStringLiteral(".list");
constexpr int kFields = 2;
// Room for ".list" and the temporary name a safe save writes first, within the 255 bytes a file
// name may have.
constexpr qsizetype kMaxNameBytes = 200;

bool isUnsafe(QChar c)
{
    // Control characters and the listed characters, which take in both path separators.
    return c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c);
}

int utf8Length(char32_t c)
{
    // UTF-8 byte count of one code point: "a" 1, "é" 2, a kana 3, an emoji 4.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

QString ReadMarks::safeName(const QString &name)
{
    QString safe;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        QString piece(c);
        // A valid surrogate pair is kept whole as one code point; a lone surrogate becomes "_".
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            piece.append(name.at(++i));
        else if (c.isSurrogate() || isUnsafe(c) || (i == 0 && c == QLatin1Char('.')))
            piece = QStringLiteral("_");
        // The cut falls only between whole code points. Example: 70 kana make 210 bytes, so the
        // name stops after 66 of them (198 bytes), since the 67th would reach 201.
        const int length = utf8Length(piece.toUcs4().constFirst());
        if (bytes + length > kMaxNameBytes)
            break;
        bytes += length;
        safe.append(piece);
    }
    return safe;
}

QString ReadMarks::folder(const QString &module)
{
    return QStringLiteral("data/") + safeName(module);
}

QString ReadMarks::filePath(const QString &module, const QString &category)
{
    return folder(module) + QLatin1Char('/') + safeName(category) + kMarksExtension;
}

void ReadMarks::open(const QString &module, const QStringList &categoryNames)
{
    clear();
    // Maps each path to its index in m_lists, so a later category whose name maps to the same file
    // reuses the earlier list.
    QHash<QString, size_t> listOfPath;
    for (const QString &name : categoryNames) {
        const QString path = filePath(module, name);
        if (const auto found = listOfPath.constFind(path); found != listOfPath.cend()) {
            m_listOf.push_back(*found);
            continue;
        }
        BookmarkList marks;
        marks.setSpokenName(spokenName(name));
        marks.InitInstance(path, kFields);
        // The index is taken before the push, while size() still equals the position the new list
        // will have.
        listOfPath.insert(path, m_lists.size());
        m_listOf.push_back(m_lists.size());
        m_lists.push_back(std::move(marks));
    }
}

void ReadMarks::removeStale(const QString &module, const QStringList &categoryNames)
{
    QSet<QString> kept;
    for (const QString &name : categoryNames)
        kept.insert(safeName(name));
    const QDir dir(folder(module));
    for (const QString &file : dir.entryList({QStringLiteral("*") + kMarksExtension}, QDir::Files)) {
        // chopped strips ".list" to get back the stored name, which is compared with the mapped
        // category names.
        if (!kept.contains(file.chopped(kMarksExtension.size())))
            QFile::remove(dir.filePath(file));
    }
}

BookmarkList *ReadMarks::list(qint16 category)
{
    if (category < 1 || size_t(category) > m_listOf.size())
        return nullptr;
    // m_listOf holds the index of a possibly shared list, so two categories can give the same
    // list.
    return &m_lists[m_listOf[size_t(category - 1)]];
}

const BookmarkList *ReadMarks::list(qint16 category) const
{
    if (category < 1 || size_t(category) > m_listOf.size())
        return nullptr;
    return &m_lists[m_listOf[size_t(category - 1)]];
}

qint32 ReadMarks::find(qint16 category, const QString &title) const
{
    const BookmarkList *marks = list(category);
    return marks ? marks->Exist({title, QString()}, 1) : 0;
}

bool ReadMarks::add(qint16 category, const QString &title, bool no_save)
{
    BookmarkList *marks = list(category);
    if (!marks || marks->Exist({title, QString()}, 1) > 0)
        return false;
    // The second field of a mark is the time as text in the current locale's short format.
    const QString markedAt = QLocale().toString(Clock::now(), QLocale::ShortFormat);
    return marks->Add({title, markedAt}, no_save, true);
}

void ReadMarks::remove(qint16 category, qint32 position, bool no_save)
{
    if (BookmarkList *marks = list(category))
        marks->Remove(position, no_save);
}

bool ReadMarks::save(qint16 category)
{
    BookmarkList *marks = list(category);
    // A category without a list counts as saved, so callers see no failure for it.
    return !marks || marks->Save();
}

bool ReadMarks::isSaved(qint16 category) const
{
    const BookmarkList *marks = list(category);
    return !marks || marks->IsSaved();
}

QString ReadMarks::refusalText(qint16 category) const
{
    const BookmarkList *marks = list(category);
    return marks ? marks->refusalText() : QString();
}

QString ReadMarks::spokenName(const QString &category)
{
    return QStringLiteral("「") + category + QStringLiteral("」の既読の記録");
}

qint32 ReadMarks::applyToListing(qint16 category, QStringList &items, const std::function<QString(qint32)> &titleOf)
{
    BookmarkList *marks = list(category);
    if (!marks)
        return 0;
    QList<QStringList> kept;
    qint32 unread = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // titleOf takes positions from 1, in the order of the items.
        const QString key = titleOf(qint32(i + 1));
        // A marked item's record is rebuilt from its title alone, so its recorded time becomes
        // empty; two listed items with one title give two records.
        if (marks->Exist({key, QString()}, 1) > 0) {
            kept.append({key, QString()});
        } else {
            items[i].prepend(UnreadPrefix);
            ++unread;
        }
    }
    // The list is rebuilt from the kept records only, so marks of titles that are no longer listed
    // drop out; the single Save then writes the rebuilt list.
    marks->Clear(true);
    for (const QStringList &record : kept)
        marks->Add(record, true, true);
    marks->Save();
    return unread;
}
