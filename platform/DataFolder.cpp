#include "platform/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DataFolder::location()
{
    const QString home = qEnvironmentVariable("TOLVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/tolvane");
}

QString DataFolder::defaultsFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("defaults"));
}

bool DataFolder::setUp(const QString &programFolder)
{
    const QDir target(location());
    if (!target.mkpath(QStringLiteral(".")))
        return false;

    // Sample feed and rule files arrive with the first start only: one the user has since moved to
    // the trash or deleted must not come back.
    const bool firstParam = !target.exists(QStringLiteral("param"));
    const QDir source(defaultsFolder(programFolder));
    if (source.exists()) {
        QDirIterator it(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString relative = source.relativeFilePath(from);
            const QString to = target.filePath(relative);
            if (!firstParam && relative.startsWith(QLatin1String("param/")))
                continue;
            if (QFileInfo::exists(to))
                continue;
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            // Shipped files may be read-only in an installed program folder; the user's copy is not.
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        }
    }
    for (const char *sub : {"param/trash", "data"}) {
        if (!target.mkpath(QLatin1String(sub)))
            return false;
    }
    return QDir::setCurrent(target.path());
}
