#include "frame/CopyLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

const QByteArray kOtherComputersRecord = "999999999\ntolvane\nother-pc\n0123456789abcdef0123456789abcdef\n";

// From here on, this process finds its file systems without locks: every flock() answers ENOLCK, as
// on a network disk whose lock service is not running.
bool loseLocks()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{sizeof filter / sizeof filter[0], filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A data folder on a disk without locks: the record alone tells whose the lock is. One that names no
// running copy, or another computer's left to go stale, is taken and made this copy's own; one another
// computer keeps fresh is not.
TEST(CopyLock, OnADiskWithoutLocksTheRecordTells)
{
    const struct {
        const char *name;
        QByteArray record;
        qint64 ageSeconds;
        CopyLock::State state;
    } cases[] = {
        {"empty", {}, 0, CopyLock::State::Taken},
        {"another computer's, fresh", kOtherComputersRecord, 0, CopyLock::State::HeldElsewhere},
        {"another computer's, stale", kOtherComputersRecord, 600, CopyLock::State::Taken},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".tolvane.lock"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.record);
        file.close();
        const time_t written = time_t(QDateTime::currentSecsSinceEpoch() - c.ageSeconds);
        const utimbuf times{written, written};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);

        // Taken in a process of its own, which alone loses its locks.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!loseLocks())
                ::_exit(100);
            CopyLock lock(path);
            const CopyLock::State state = lock.take(QDateTime::currentDateTimeUtc());
            // Left as the process holds it: the record is what is checked.
            ::_exit(int(state));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 100) << "no filter";
        EXPECT_EQ(WEXITSTATUS(status), int(c.state));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> record = file.readAll().split('\n');
        if (c.state == CopyLock::State::Taken) {
            ASSERT_GE(record.size(), 4);
            EXPECT_EQ(record[0].toLongLong(), qint64(child));
            EXPECT_EQ(record[2], QSysInfo::machineHostName().toUtf8());
        } else {
            EXPECT_EQ(record.value(2), QByteArray("other-pc"));
        }
    }
}

// A lock held on a disk that passes locks on between computers: another computer's copy holds it while
// it keeps its record fresh; a held one left stale is held by a copy on this machine that could not
// write its record over the old one (a read-only lock file, or one taken a moment ago), and that copy
// is the one to ask, not the computer the old record names.
TEST(CopyLock, AHeldLockIsAnotherComputersOnlyWhileItsRecordIsFresh)
{
    const struct {
        qint64 ageSeconds;
        CopyLock::State state;
    } cases[] = {
        {0, CopyLock::State::HeldElsewhere},
        {600, CopyLock::State::HeldHere},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ageSeconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".tolvane.lock"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOtherComputersRecord);
        file.close();
        const time_t written = time_t(QDateTime::currentSecsSinceEpoch() - c.ageSeconds);
        const utimbuf times{written, written};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
        // Held through an open file of its own, as another process would hold it.
        const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

        CopyLock lock(path);
        EXPECT_EQ(lock.take(QDateTime::currentDateTimeUtc()), c.state);
        EXPECT_FALSE(lock.isHeld());
        ::close(holder);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kOtherComputersRecord);
    }
}

// While the copy runs, others may remove its lock, put something in its place or write over it (by
// hand, a sync tool, another computer's copy). A removed one is made again, so a later start still
// finds the folder in use; whatever else stands there is left as it is and reported, naming the
// computer whose record it is.
TEST(CopyLock, ARenewalFindsWhatBecameOfItsLock)
{
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const struct {
        const char *name;
        std::function<bool(const QString &)> change;
        CopyLock::Renewal renewal;
        const char *holder;
    } cases[] = {
        {"removed", [](const QString &path) { return QFile::remove(path); }, CopyLock::Renewal::Renewed, ""},
        {"put back as it was (a restored backup)",
         [&](const QString &path) {
             QFile file(path);
             const QByteArray record = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             file.close();
             return !record.isEmpty() && QFile::remove(path) && writeFile(path, record);
         },
         CopyLock::Renewal::Renewed, ""},
        {"made a folder", [](const QString &path) { return QFile::remove(path) && QDir().mkdir(path); },
         CopyLock::Renewal::Lost, ""},
        {"replaced by another computer's record",
         [&](const QString &path) {
             return writeFile(path + ".new", kOtherComputersRecord) &&
                    ::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0;
         },
         CopyLock::Renewal::Lost, "other-pc"},
        {"written over by another computer",
         [&](const QString &path) { return writeFile(path, kOtherComputersRecord); }, CopyLock::Renewal::Lost,
         "other-pc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".tolvane.lock"));
        CopyLock running(path);
        ASSERT_EQ(running.take(QDateTime::currentDateTimeUtc()), CopyLock::State::Taken);
        ASSERT_TRUE(c.change(path));

        EXPECT_EQ(running.renew(QDateTime::currentDateTimeUtc()), c.renewal);
        EXPECT_EQ(running.holder(), QString::fromLatin1(c.holder));
        const QFileInfo lock(path);
        if (c.renewal == CopyLock::Renewal::Renewed) {
            CopyLock later(path);
            EXPECT_EQ(later.take(QDateTime::currentDateTimeUtc()), CopyLock::State::HeldHere);
        } else if (lock.isFile()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kOtherComputersRecord);
        } else {
            EXPECT_TRUE(lock.isDir());
        }
        // Nothing that is not its own is removed when the copy ends.
        running.release();
        EXPECT_EQ(QFileInfo::exists(path), c.renewal == CopyLock::Renewal::Lost);
    }
}

} // namespace
