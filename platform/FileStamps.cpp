/*
 * Reads a file's times as Japan time, moves a file into a folder while keeping aside whatever file
 * stood under its name, and tells a file's version by its stat fields. The move is built on
 * renameNoReplace, which never overwrites, and on numberedName, which picks the name in trash.
 */
#include "platform/FileStamps.h"

#include "platform/FileDoor.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kJapanOffsetSeconds = 9 * 3600;

} // namespace

QDateTime FileStamps::japanTime(const QString &filepath, Stamp stamp)
{
    // Only a file that could be read has times to tell; a FIFO is never waited on to find out.
    if (!FileDoor::canRead(filepath))
        return {};
    const QFileInfo info(filepath);
    QDateTime time;
    switch (stamp) {
    case Stamp::Creation:
        time = info.birthTime();
        break;
    case Stamp::LastAccess:
        time = info.lastRead();
        break;
    case Stamp::LastWrite:
        time = info.lastModified();
        break;
    }
    if (!time.isValid())
        return {};
    QDateTime utc = time.toUTC();
    // Drops the fraction of a second: 12:00:00.750 UTC becomes 12:00:00, then 21:00:00 at +09:00.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toOffsetFromUtc(kJapanOffsetSeconds);
}

QString FileStamps::targetPath(const QString &from_path, const QString &to_path)
{
    if (to_path.endsWith(QLatin1Char('/')))
        return to_path + QFileInfo(from_path).fileName();
    return to_path;
}

namespace {

bool isThere(const QString &path)
{
    const QFileInfo info(path);
    // Counts a link that leads nowhere as present, since exists() follows links and would say it
    // is missing.
    return info.exists() || info.isSymLink();
}

// A rename that never replaces what is at `to`.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace (some network and FUSE ones): asked first.
    if (errno != EINVAL || isThere(to))
        return false;
    return ::rename(a.constData(), b.constData()) == 0;
}

} // namespace

QString FileStamps::numberedName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is no extension: ".ini" with n 3 gives ".ini(3)", and "list" gives "list(3)".
    const qsizetype at = dot > 0 ? dot : name.size();
    return name.left(at) + QStringLiteral("(%1)").arg(n) + name.mid(at);
}

bool FileStamps::moveKeeping(const QString &from_path, const QString &folder, const QString &trash, QString *keptAs)
{
    if (keptAs)
        keptAs->clear();
    const QFileInfo from(from_path);
    if (!from.isFile())
        return false;
    const QString target = QDir(folder).filePath(from.fileName());
    // A file already in place is done; going on would rename the file itself into trash.
    if (QFileInfo(target).absoluteFilePath() == from.absoluteFilePath())
        return true;
    QString kept;
    if (isThere(target)) {
        // Only a file is kept aside: anything else of that name stays, and so does the file moved.
        if (!QFileInfo(target).isFile())
            return false;
        // The empty start forces one pass; with ns_x(2).param4 taken in trash, ns_x(3).param4 is
        // used.
        for (int n = 2; kept.isEmpty() || isThere(kept); ++n)
            kept = QDir(trash).filePath(numberedName(from.fileName(), n));
        if (!renameNoReplace(target, kept))
            return false;
    }
    if (!renameNoReplace(from_path, target)) {
        if (!kept.isEmpty())
            renameNoReplace(kept, target);
        return false;
    }
    // Each rename changed an entry in these folders, and only syncing each one makes the change
    // reach the disk.
    for (const QString &changed : {from.absolutePath(), QDir(folder).absolutePath(), QDir(trash).absolutePath()})
        SafeSave::syncFolder(changed);
    if (keptAs && !kept.isEmpty())
        *keptAs = QFileInfo(kept).fileName();
    return true;
}

namespace {

FileStamps::Version versionFrom(const struct stat &st)
{
    FileStamps::Version version;
    version.exists = true;
    version.device = quint64(st.st_dev);
    version.inode = quint64(st.st_ino);
    version.size = qint64(st.st_size);
    // Nanoseconds since the epoch: 5 s and 20 ns give 5000000020, so two writes within one second
    // still differ.
    version.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return version;
}

} // namespace

FileStamps::Version FileStamps::versionOf(const QString &path)
{
    struct stat st {
    };
    // Any stat failure, not only a missing file, yields a Version with exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return versionFrom(st);
}

FileStamps::Version FileStamps::versionOf(int fd)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return {};
    return versionFrom(st);
}
