#include "sources/CFavorites.h"

#include "platform/TextFile.h"
#include "sources/CRegistry.h"

#include <QDir>
#include <QFileInfo>

const QString CFavorites::SectionKey = QStringLiteral("Favorites");
const QString CFavorites::ValueKey = QStringLiteral("Path");

namespace {

const QString kExtension = QStringLiteral(".url");
const QString kSection = QStringLiteral("[DEFAULT]");
const QString kAddressKey = QStringLiteral("BASEURL=");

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
    ScanFolder(m_favoritesPath, QString(), kExtension);
    for (Shortcut &s : m_shortcuts)
        s.url = readAddress(s.file);
}

void CFavorites::ExitInstance()
{
    m_shortcuts.clear();
}

// Sub-folders first, each in full, then the folder's own shortcuts. Hidden entries are left out.
void CFavorites::ScanFolder(const QString &folder, const QString &relative, const QString &extension)
{
    const QDir dir(folder);
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (sub.isSymLink())
            continue;
        ScanFolder(sub.filePath(), relative.isEmpty() ? sub.fileName() : relative + QLatin1Char('/') + sub.fileName(),
                   extension);
    }
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*") + extension}, QDir::Files, QDir::Name))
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
