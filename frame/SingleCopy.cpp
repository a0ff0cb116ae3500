#include "frame/SingleCopy.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

std::unique_ptr<QLockFile> &SingleCopy::lock()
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

QString SingleCopy::handoverPath()
{
    return runtimePath(QStringLiteral(".handover"));
}

bool SingleCopy::acquire()
{
    if (isHeld())
        return true;
    auto candidate = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone counts as stale, however old it is.
    candidate->setStaleLockTime(0);
    if (!candidate->tryLock(0))
        return false;
    lock() = std::move(candidate);
    return true;
}

void SingleCopy::release()
{
    if (lock())
        lock()->unlock();
    lock().reset();
}

bool SingleCopy::isHeld()
{
    return lock() && lock()->isLocked();
}
