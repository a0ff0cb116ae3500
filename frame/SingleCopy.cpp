#include "frame/SingleCopy.h"

#include "core/GlobalState.h"
#include "frame/CopyLock.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Held {
    std::unique_ptr<CopyLock> runtime;
    std::unique_ptr<CopyLock> folder;
    std::unique_ptr<ClockTimer> renewal;
    bool running = false;
    // The runtime lock was free and the data folder's was not: the running copy is another login's.
    bool folderRefused = false;
    QString refusal;
    QString takeOver;
};

Held &held()
{
    static Held h;
    return h;
}

const QString kFolderLockName = QStringLiteral(".tolvane.lock");
// A socket's path, and nothing more.
constexpr qint64 kRecordMaxBytes = 4096;

} // namespace

namespace {

// Only this user may make or replace names in it: a folder of this user's, not a link, that no one
// else may write.
bool isPrivateFolder(const QString &path, bool followLink)
{
    struct stat info {
    };
    const QByteArray native = QFile::encodeName(path);
    if ((followLink ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString SingleCopy::runtimeFolder()
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!given.isEmpty() && isPrivateFolder(given, true))
        return QDir(given).absolutePath();
    // Without one, a folder of the user's own in the temporary folder, which every user shares: made
    // private, and used only while it is, so another user's lock or socket never stands for this
    // user's running copy.
    const QString own = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("tolvane-%1").arg(quint64(::getuid())));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own, false) ? own : QString();
}

QString SingleCopy::runtimePath(const QString &suffix)
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(QStringLiteral("tolvane") + suffix);
}

QString SingleCopy::lockPath()
{
    return runtimePath(QStringLiteral(".lock"));
}

QString SingleCopy::folderLockPath()
{
    return QDir::current().absoluteFilePath(kFolderLockName);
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
    if (held().folderRefused) {
        const QString recorded =
            QString::fromUtf8(TextFile::readBytes(handoverRecordPath(), kRecordMaxBytes).value_or(QByteArray()))
                .trimmed();
        if (!recorded.isEmpty())
            return recorded;
    }
    return handoverPath();
}

bool SingleCopy::holderIsStarting(qint64 ms)
{
    // Each lock is written as it is taken; the runtime one a moment before the data folder's.
    for (const QString &path : {lockPath(), folderLockPath()}) {
        struct stat info {
        };
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        const qint64 writtenMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        const qint64 ageMs = Clock::now().toMSecsSinceEpoch() - writtenMs;
        if (ageMs >= 0 && ageMs < ms)
            return true;
    }
    return false;
}

SingleCopy::Start SingleCopy::acquire()
{
    Held &h = held();
    if (h.running)
        return Start::Run;
    h.folderRefused = false;
    h.refusal.clear();
    h.takeOver.clear();
    const QDateTime now = Clock::now();
    // Without a folder of the user's own there is no runtime lock: the data folder's alone keeps two
    // copies from writing one folder.
    const QString runtimeLock = lockPath();
    auto runtime = std::make_unique<CopyLock>(runtimeLock);
    switch (runtimeLock.isEmpty() ? CopyLock::State::NotMade : runtime->take(now)) {
    case CopyLock::State::HeldHere:
        return Start::HandOver;
    case CopyLock::State::Taken:
        break;
    case CopyLock::State::HeldElsewhere:
    case CopyLock::State::Unusable:
    case CopyLock::State::NotMade:
        // The data folder's lock alone keeps two copies from writing one folder.
        runtime.reset();
        break;
    }

    auto folder = std::make_unique<CopyLock>(folderLockPath());
    const QString dataFolder = QDir::currentPath();
    switch (folder->take(now)) {
    case CopyLock::State::HeldHere:
        h.folderRefused = true;
        return Start::HandOver;
    case CopyLock::State::HeldElsewhere:
        h.refusal = QStringLiteral("データフォルダ %1 は、別のコンピュータ %2 の Tolvane が使っているため、"
                                   "Tolvane を終了します。%2 の Tolvane を終了してから、起動し直してください")
                        .arg(dataFolder, folder->holder());
        return Start::Refused;
    case CopyLock::State::Unusable:
        h.refusal = QStringLiteral("データフォルダ %1 の %2 を使えないため、Tolvane を終了します。"
                                   "ほかの Tolvane が動いていないことを確かめて、%2 を削除してから起動し直してください")
                        .arg(dataFolder, kFolderLockName);
        return Start::Refused;
    case CopyLock::State::NotMade:
        // A folder where nothing can be made keeps nothing either: that is said with the greeting.
        folder.reset();
        break;
    case CopyLock::State::Taken:
        if (!folder->tookOverFrom().isEmpty())
            h.takeOver = QStringLiteral("このデータフォルダは、別のコンピュータ %1 の Tolvane が使っていましたが、"
                                        "しばらく使われていないため、引き継ぎました。%1 の Tolvane がまだ動いていたら、"
                                        "終了してください")
                             .arg(folder->tookOverFrom());
        // A copy started from another login finds this one here. Whatever stood under the name (a
        // link out of the folder) goes, and is not written through.
        QFile::remove(handoverRecordPath());
        TextFile::write(handoverRecordPath(), handoverPath());
        h.renewal = std::make_unique<ClockTimer>(CopyLock::RenewEveryMs);
        QObject::connect(h.renewal.get(), &ClockTimer::timeout, [] { renew(); });
        h.renewal->start();
        break;
    }
    h.runtime = std::move(runtime);
    h.folder = std::move(folder);
    h.running = true;
    return Start::Run;
}

QString SingleCopy::refusal()
{
    return held().refusal;
}

QString SingleCopy::takeOverNotice()
{
    return held().takeOver;
}

bool SingleCopy::renew()
{
    const Held &h = held();
    if (!h.folder)
        return false;
    switch (h.folder->renew(Clock::now())) {
    case CopyLock::Renewal::Renewed:
        return true;
    case CopyLock::Renewal::NotWritten:
        return false;
    case CopyLock::Renewal::Lost:
        break;
    }
    // Saves go on as before; the user is told, with the next thing said, that they may meet another
    // copy's.
    const QString dataFolder = QDir::currentPath();
    const QString holder = h.folder->holder();
    GlobalState::instance().noteFile(
        holder.isEmpty()
            ? QStringLiteral(
                  "データフォルダ %1 の %2 がほかのプログラムに削除されたか置き換えられたため、ほかの Tolvane が"
                  "同じデータフォルダを使うのを防げません。ほかの Tolvane が動いていたら、どちらかを"
                  "終了してください")
                  .arg(dataFolder, kFolderLockName)
            : QStringLiteral("データフォルダ %1 を、別のコンピュータ %2 の Tolvane も使っています。二つの Tolvane が"
                             "同じデータフォルダに保存すると、ブックマークや設定が失われることがあります。"
                             "どちらかの Tolvane を終了してください")
                  .arg(dataFolder, holder));
    return false;
}

void SingleCopy::release()
{
    Held &h = held();
    h.renewal.reset();
    if (h.folder && h.folder->isHeld())
        QFile::remove(handoverRecordPath());
    h.folder.reset();
    h.runtime.reset();
    h.running = false;
}

bool SingleCopy::isHeld()
{
    return held().running;
}
