#include "sources/SourceTrash.h"

#include "core/GlobalState.h"
#include "platform/TextFile.h"
#include "sources/FileT.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SourceTrash::paramFolder()
{
    return QDir::current().absoluteFilePath(QStringLiteral("param"));
}

QString SourceTrash::trashFolder()
{
    return QDir::current().absoluteFilePath(QStringLiteral("param/trash"));
}

bool SourceTrash::moveIn(const QString &path) const
{
    QString kept;
    if (!FileT::global().moveKeeping(path, trashFolder(), trashFolder(), &kept))
        return false;
    noteKept(QFileInfo(path).fileName(), kept, true);
    return true;
}

bool SourceTrash::moveToParam(const QString &path)
{
    QString kept;
    if (!FileT::global().moveKeeping(path, paramFolder(), trashFolder(), &kept))
        return false;
    noteKept(QFileInfo(path).fileName(), kept, false);
    return true;
}

QStringList SourceTrash::fileNames()
{
    return QDir(trashFolder()).entryList(QDir::Files | QDir::Hidden);
}

void SourceTrash::noteKept(const QString &name, const QString &keptAs, bool inTrash)
{
    if (keptAs.isEmpty())
        return;
    const QString text = inTrash ? QStringLiteral("ゴミ箱にあった同じ名前の %1 は、%2 として残しました")
                                 : QStringLiteral("それまでの %1 は、ゴミ箱に %2 として残しました");
    GlobalState::instance().noteFile(text.arg(name, keptAs));
}

QStringList SourceTrash::Get_TrashList()
{
    ScanTrash();
    QStringList names;
    for (const TrashEntry &e : m_entries)
        names.append(e.displayName);
    return names;
}

bool SourceTrash::Remove_FromTrash(qint32 idx)
{
    const TrashEntry *e = entry(idx);
    if (!e)
        return false;
    QFile::remove(e->path);
    return !QFileInfo::exists(e->path);
}

bool SourceTrash::GoBack_Trash(qint32 idx)
{
    const TrashEntry *e = entry(idx);
    return e && moveToParam(e->path);
}

std::optional<QString> SourceTrash::sourceName(const QString &path)
{
    const std::optional<QStringList> lines = TextFile::readLines(path, FileDoor::RuleMaxBytes);
    if (!lines)
        return std::nullopt;
    QString name;
    bool inSection = false;
    for (const QString &line : *lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (line.trimmed() == QLatin1String("[NewsSource]"))
                inSection = true;
            continue;
        }
        if (inSection && line.startsWith(QLatin1String("SourceName=")))
            name = line.mid(11).trimmed();
    }
    return name;
}

void SourceTrash::ScanTrash()
{
    m_entries.clear();
    const QDir trash(trashFolder());
    QStringList names = trash.entryList({QStringLiteral("ns_*.param")}, QDir::Files, QDir::Name);
    for (const QString &name : trash.entryList({QStringLiteral("ns_*.param?")}, QDir::Files, QDir::Name)) {
        if (!names.contains(name))
            names.append(name);
    }
    for (const QString &name : names) {
        // A file without a name is left out; one that cannot be read is not hidden for it: it is
        // listed by its file name, and can be restored or deleted all the same.
        const std::optional<QString> written = sourceName(trash.filePath(name));
        const QString display = written ? *written : name + QStringLiteral("（読み込めません）");
        if (display.isEmpty())
            continue;
        const bool feed = name.endsWith(QLatin1Char('4'));
        m_entries.append({feed ? QStringLiteral("（RSS）") + display : display, trash.filePath(name)});
    }
}

const SourceTrash::TrashEntry *SourceTrash::entry(qint32 idx) const
{
    if (idx < 1 || idx > count())
        return nullptr;
    return &m_entries[idx - 1];
}
