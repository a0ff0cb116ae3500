#include "platform/DataFolder.h"

#include "platform/SafeSave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/statvfs.h>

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

namespace {

// Less room than this keeps no scrapbook for long: the disk counts as full.
constexpr qint64 kFullBelowBytes = 1024 * 1024;
constexpr qsizetype kProbeBytes = 4096;

} // namespace

QString DataFolder::writeProblem()
{
    const QString folder = QDir::currentPath();
    struct statvfs room {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &room) == 0 &&
        qint64(room.f_bavail) * qint64(room.f_frsize) < kFullBelowBytes)
        return QStringLiteral("データフォルダ %1 のディスクに空きがないため、設定やブックマークを保存できません。"
                              "不要なファイルを削除して、空きを作ってください")
            .arg(folder);
    const QString probe = QDir(folder).filePath(QStringLiteral(".tolvane.probe"));
    const bool written = SafeSave::replace(probe, QByteArray(kProbeBytes, ' '));
    QFile::remove(probe);
    if (written)
        return QString();
    return QStringLiteral("データフォルダ %1 に書き込めないため、設定やブックマークを保存できません。"
                          "フォルダに書き込めるか、確かめてください")
        .arg(folder);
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
            // Whole or not at all: a copy cut short by a full disk would stand for the shipped file
            // at every later start. The user's copy is writable whatever the shipped file's mode.
            QFile shipped(from);
            if (!shipped.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = shipped.readAll();
            if (shipped.error() == QFileDevice::NoError)
                SafeSave::replace(to, bytes);
        }
    }
    for (const char *sub : {"param/trash", "data"}) {
        if (!target.mkpath(QLatin1String(sub)))
            return false;
    }
    return QDir::setCurrent(target.path());
}
