#include "frame/SingleCopy.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// The runtime lock was free and the data folder's was not: the running copy is another login's.
bool g_folderRefused = false;

std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    auto candidate = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone counts as stale, however old it is.
    candidate->setStaleLockTime(0);
    candidate->tryLock(0);
    return candidate;
}

} // namespace

std::unique_ptr<QLockFile> &SingleCopy::lock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

std::unique_ptr<QLockFile> &SingleCopy::folderLock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

QString SingleCopy::runtimePath(const QString &suffix)
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.isEmpty() && QDir(folder).exists())
        return QDir(folder).absoluteFilePath(QStringLiteral("tolvane") + suffix);
    // Every user's programs meet in the temporary folder: one user's copy must not stand in another's way.
    return QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("tolvane-%1%2").arg(quint64(::getuid())).arg(suffix));
}

QString SingleCopy::lockPath()
{
    return runtimePath(QStringLiteral(".lock"));
}

QString SingleCopy::folderLockPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral(".tolvane.lock"));
}

QString SingleCopy::handoverPath()
{
    return runtimePath(QStringLiteral(".handover"));
}

QString SingleCopy::handoverRecordPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral(".tolvane.handover"));
}

QString SingleCopy::runningCopyPath()
{
    if (g_folderRefused) {
        const QString recorded = TextFile::read(handoverRecordPath()).value_or(QString()).trimmed();
        if (!recorded.isEmpty())
            return recorded;
    }
    return handoverPath();
}

bool SingleCopy::acquire()
{
    if (isHeld())
        return true;
    g_folderRefused = false;
    std::unique_ptr<QLockFile> runtime = tryLock(lockPath());
    if (!runtime->isLocked())
        return false;
    std::unique_ptr<QLockFile> folder = tryLock(folderLockPath());
    if (!folder->isLocked() && folder->error() == QLockFile::LockFailedError) {
        g_folderRefused = true;
        return false;
    }
    lock() = std::move(runtime);
    if (folder->isLocked()) {
        folderLock() = std::move(folder);
        // A copy started from another login finds this one here.
        TextFile::write(handoverRecordPath(), handoverPath());
    }
    return true;
}

void SingleCopy::release()
{
    if (folderLock() && folderLock()->isLocked())
        QFile::remove(handoverRecordPath());
    for (std::unique_ptr<QLockFile> *held : {&folderLock(), &lock()}) {
        if (*held)
            (*held)->unlock();
        held->reset();
    }
}

bool SingleCopy::isHeld()
{
    return lock() && lock()->isLocked();
}
