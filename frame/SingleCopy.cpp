#include "frame/SingleCopy.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

std::unique_ptr<QLockFile> &SingleCopy::lock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

QString SingleCopy::lockPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).absoluteFilePath(QStringLiteral("tolvane.lock"));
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
