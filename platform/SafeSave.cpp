#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kMark = QStringLiteral(".tolvane-save-");
constexpr int kRandomLength = 6;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

// The file a path finally names: links followed, so that a list kept on another disk through a
// link is replaced there and the link stays.
QString finalTarget(const QString &path)
{
    QString target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < kRandomLength; ++i)
        part += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return part;
}

// The prefix of every temporary name of `target`'s saves, in its own folder.
QString leftoverPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + kMark;
}

// Every piece in order, many to a call.
bool writeAll(int fd, const QList<QByteArray> &pieces)
{
    std::vector<iovec> parts;
    parts.reserve(size_t(pieces.size()));
    for (const QByteArray &piece : pieces) {
        if (!piece.isEmpty())
            parts.push_back({const_cast<char *>(piece.constData()), size_t(piece.size())});
    }
    size_t next = 0;
    while (next < parts.size()) {
        const int count = int(std::min<size_t>(parts.size() - next, IOV_MAX));
        const ssize_t n = ::writev(fd, &parts[next], count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // What was taken, whole parts first, then the part cut short.
        size_t taken = size_t(n);
        while (next < parts.size() && taken >= parts[next].iov_len)
            taken -= parts[next++].iov_len;
        if (taken > 0) {
            parts[next].iov_base = static_cast<char *>(parts[next].iov_base) + taken;
            parts[next].iov_len -= taken;
        }
    }
    return true;
}

// A new temporary name beside `target`, of the kind removeLeftovers knows.
QByteArray temporaryName(const QString &target)
{
    const QFileInfo info(target);
    return QFile::encodeName(info.dir().filePath(leftoverPrefix(info.fileName())) + randomPart());
}

// Opens a new temporary file beside `target` with the target's permissions; -1 when none can be made.
int openTemporary(const QString &target, QByteArray &tempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryName(target);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat old {
        };
        if (::stat(QFile::encodeName(target).constData(), &old) == 0)
            ::fchmod(fd, old.st_mode & 07777);
        return fd;
    }
    return -1;
}

} // namespace

bool SafeSave::replace(const QString &path, const QByteArray &bytes)
{
    return replace(path, QList<QByteArray>{bytes});
}

namespace {

enum class Swap { Exchanged, Renamed, Failed };

std::atomic<bool> g_refuseExchange = false;

// The new file renamed over the target, where the file system cannot exchange them (NFS, many FUSE
// file systems): the old file is first given a second name beside it, so that what another program
// wrote to it up to the rename is still there to be seen at `displaced` afterwards.
Swap renameOver(const QByteArray &tempName, const QString &target, QByteArray &displaced)
{
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray aside;
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = temporaryName(target);
        if (::link(targetName.constData(), aside.constData()) == 0)
            break;
        // Nothing there yet, or a file system without hard links: renamed over all the same.
        aside.clear();
        if (errno != EEXIST)
            break;
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        if (!aside.isEmpty())
            ::unlink(aside.constData());
        return Swap::Failed;
    }
    displaced = aside;
    return Swap::Renamed;
}

// The new file in the target's place: exchanged with what stands there, so that the old file is still
// at `tempName` afterwards; renamed where nothing stands there, or where the file system cannot
// exchange. `displaced`, when `exchange` is asked for, receives where the old file is now.
Swap putInPlace(const QByteArray &tempName, const QString &target, bool exchange, QByteArray &displaced)
{
    const QByteArray targetName = QFile::encodeName(target);
    for (int attempt = 0; exchange && !g_refuseExchange && attempt < 3; ++attempt) {
        if (::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, targetName.constData(), RENAME_EXCHANGE) == 0) {
            displaced = tempName;
            return Swap::Exchanged;
        }
        if (errno == EINVAL || errno == ENOSYS)
            break;
        if (errno != ENOENT)
            return Swap::Failed;
        // Nothing there to exchange with: put in place only while that holds.
        if (::renameat2(AT_FDCWD, tempName.constData(), AT_FDCWD, targetName.constData(), RENAME_NOREPLACE) == 0)
            return Swap::Renamed;
        if (errno == EINVAL || errno == ENOSYS)
            break;
        if (errno != EEXIST)
            return Swap::Failed;
    }
    if (exchange)
        return renameOver(tempName, target, displaced);
    return ::rename(tempName.constData(), targetName.constData()) == 0 ? Swap::Renamed : Swap::Failed;
}

} // namespace

bool SafeSave::replace(const QString &path, const QList<QByteArray> &pieces, FileStamps::Version *written,
                       const Replaced &replaced)
{
    const QString target = finalTarget(path);
    QByteArray tempName;
    const int fd = openTemporary(target, tempName);
    if (fd < 0)
        return false;
    // One sync before the rename: the new name must never stand for bytes that are not on the disk.
    bool whole = writeAll(fd, pieces) && ::fdatasync(fd) == 0;
    // Taken before the rename: what the file is called changes nothing of what it is.
    const FileStamps::Version version = FileStamps::versionOf(fd);
    whole = ::close(fd) == 0 && whole;
    QByteArray displaced;
    const Swap swap = whole ? putInPlace(tempName, target, bool(replaced), displaced) : Swap::Failed;
    if (!displaced.isEmpty()) {
        replaced(QFile::decodeName(displaced));
        ::unlink(displaced.constData());
    }
    if (swap == Swap::Failed) {
        ::unlink(tempName.constData());
        return false;
    }
    if (written)
        *written = version;
    return syncFolder(QFileInfo(target).path());
}

void SafeSave::refuseExchangeForTesting(bool refuse)
{
    g_refuseExchange = refuse;
}

bool SafeSave::syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder (EINVAL) keeps its names by other means.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool SafeSave::isLeftover(const QString &fileName)
{
    const qsizetype markAt = fileName.size() - kRandomLength - kMark.size();
    if (markAt < 2 || !fileName.startsWith(QLatin1Char('.')) || fileName.mid(markAt, kMark.size()) != kMark)
        return false;
    for (qsizetype i = fileName.size() - kRandomLength; i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

namespace {

// The leftovers of saves made in `folder` itself, and beside the files its links named as the
// program's own files lead to. Nothing below it is looked at: the caller names every folder the
// program writes.
int removeLeftoversIn(const QDir &folder, const QStringList &keptFiles)
{
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (info.isSymLink()) {
            // A list kept on another disk through a link is saved beside the file the link leads to:
            // only that file's own leftovers are looked for there, and only for the program's files.
            if (!QDir::match(keptFiles, info.fileName()))
                continue;
            const QFileInfo target(finalTarget(info.filePath()));
            if (target.isDir())
                continue;
            const QDir there = target.dir();
            const QString prefix = leftoverPrefix(target.fileName());
            for (const QString &name : there.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
                if (name.startsWith(prefix) && name.size() == prefix.size() + kRandomLength &&
                    SafeSave::isLeftover(name) && QFile::remove(there.filePath(name)))
                    ++removed;
            }
        } else if (info.isFile() && SafeSave::isLeftover(info.fileName()) && QFile::remove(info.filePath())) {
            ++removed;
        }
    }
    return removed;
}

bool isRealFolder(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink();
}

} // namespace

int SafeSave::removeLeftovers(const QString &folder, const QStringList &subfolders, const QString &perModule,
                              const QStringList &keptFiles)
{
    const QDir top(folder);
    if (!isRealFolder(QFileInfo(top.path())))
        return 0;
    int removed = removeLeftoversIn(top, keptFiles);
    QStringList folders = subfolders;
    // One folder of its own per module below `perModule`, none deeper.
    if (!perModule.isEmpty() && isRealFolder(QFileInfo(top.filePath(perModule)))) {
        const QDir modules(top.filePath(perModule));
        for (const QString &name :
             modules.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            folders.append(perModule + QLatin1Char('/') + name);
    }
    for (const QString &sub : folders) {
        // A link standing where one of the program's folders should be leads out of the data folder.
        const QString path = top.filePath(sub);
        bool inside = true;
        for (QString step = sub; inside && !step.isEmpty() && step != QLatin1String("."); step = QFileInfo(step).path())
            inside = isRealFolder(QFileInfo(top.filePath(step)));
        if (inside)
            removed += removeLeftoversIn(QDir(path), keptFiles);
    }
    return removed;
}
