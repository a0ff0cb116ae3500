#include "sources/CFavorites.h"

#include "core/GlobalState.h"
#include "platform/TextFile.h"
#include "sources/CRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

const QString CFavorites::SectionKey = QStringLiteral("Favorites");
const QString CFavorites::ValueKey = QStringLiteral("Path");

namespace {

const QString kExtension = QStringLiteral(".url");
const QString kSection = QStringLiteral("[DEFAULT]");
const QString kAddressKey = QStringLiteral("BASEURL=");
// A favourites folder holds a few thousand shortcuts and folders. One named by mistake (the home
// folder, the root) would hold the start for as long as its whole tree takes: no more entries than
// this are looked at.
constexpr qint32 kMaxEntries = 10000;

void sortByName(QList<QFileInfo> &entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
}

} // namespace

void CFavorites::InitInstance()
{
    ExitInstance();
    CRegistry key;
    key.setClassKey(CRegistry::HKEY_CURRENT_USER);
    key.setSectionKey(SectionKey);
    key.setValueKey(ValueKey);
    const QVariant folder = key.Value();
    m_favoritesPath = folder.typeId() == QMetaType::QString ? folder.toString() : QString();
    if (m_favoritesPath.isEmpty())
        return;
    m_entriesLeft = kMaxEntries;
    ScanFolder(m_favoritesPath, QString(), kExtension);
    for (Shortcut &s : m_shortcuts)
        s.url = readAddress(s.file);
    if (m_entriesLeft < 0)
        GlobalState::instance().noteFile(
            QStringLiteral("お気に入りのフォルダ %1 はファイルが多すぎるため、途中までしか読み込みませんでした。"
                           "tolvane.ini の Favorites の Path を確かめてください")
                .arg(QDir::toNativeSeparators(m_favoritesPath)));
}

void CFavorites::ExitInstance()
{
    m_shortcuts.clear();
}

// Sub-folders first, each in full, then the folder's own shortcuts, each by name. Hidden entries are
// left out. Each folder is listed once, and only until the entries to look at run out.
void CFavorites::ScanFolder(const QString &folder, const QString &relative, const QString &extension)
{
    QList<QFileInfo> subs;
    QList<QFileInfo> files;
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        if (--m_entriesLeft < 0)
            return;
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isDir()) {
            if (!entry.isSymLink())
                subs.append(entry);
        } else if (entry.fileName().endsWith(extension, Qt::CaseInsensitive)) {
            files.append(entry);
        }
    }
    sortByName(subs);
    sortByName(files);
    for (const QFileInfo &sub : subs) {
        ScanFolder(sub.filePath(), relative.isEmpty() ? sub.fileName() : relative + QLatin1Char('/') + sub.fileName(),
                   extension);
        if (m_entriesLeft < 0)
            return;
    }
    for (const QFileInfo &file : files)
        m_shortcuts.append({relative, file.fileName().chopped(extension.size()), QString(), file.filePath()});
}

QString CFavorites::readAddress(const QString &file)
{
    const std::optional<QStringList> lines = TextFile::readLines(file, FileDoor::SmallMaxBytes);
    if (!lines)
        return QString();
    bool inDefault = false;
    for (const QString &line : *lines) {
        if (line.compare(kSection, Qt::CaseInsensitive) == 0)
            inDefault = true;
        else if (inDefault && line.startsWith(kAddressKey, Qt::CaseInsensitive))
            return line.mid(kAddressKey.size());
    }
    return QString();
}

const CFavorites::Shortcut *CFavorites::shortcut(qint32 idx) const
{
    if (idx < 1 || idx > Get_Num())
        return nullptr;
    return &m_shortcuts[idx - 1];
}

QString CFavorites::Get_Name(qint32 idx) const
{
    const Shortcut *s = shortcut(idx);
    return s ? s->name : QString();
}

QString CFavorites::Get_URL(qint32 idx) const
{
    const Shortcut *s = shortcut(idx);
    return s ? s->url : QString();
}

QString CFavorites::Get_Path(qint32 idx) const
{
    const Shortcut *s = shortcut(idx);
    return s ? s->path : QString();
}
