#include "frame/CopyLock.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that changes while it is looked at is looked at again, this often at most.
constexpr int kTries = 5;
// A lock from further ahead than this was not written by a clock that runs with ours.
constexpr qint64 kFutureMs = 24 * 60 * 60 * 1000;
constexpr qsizetype kRecordMax = 4096;
constexpr qsizetype kNameMax = 32;
// The lock is never opened through a link, nor waited on whatever may have taken its name.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// The machine this runs on: its unique id where the system has one, else its name.
QByteArray machineId()
{
    return QSysInfo::machineUniqueId();
}

QByteArray hostName()
{
    return QSysInfo::machineHostName().toUtf8();
}

// What a lock file says of its holder: process, program, host name, machine id (the layout Qt's own
// lock files begin with as well), each line read whatever ends it (LF, CR LF) and whatever blanks
// stand around it. A record without its machine line is told by its host name. Anything else is no
// lock at all.
struct Record {
    bool valid = false;
    QByteArray host;
    QByteArray machine;
};

Record parse(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    Record record;
    if (lines.size() < 3)
        return record;
    bool numeric = false;
    const qint64 pid = lines[0].toLongLong(&numeric);
    if (!numeric || pid <= 0 || lines[2].isEmpty())
        return record;
    record.valid = true;
    record.host = lines[2];
    record.machine = lines.value(3);
    return record;
}

// The record at the start of the open lock file.
Record readRecord(int fd)
{
    QByteArray bytes(kRecordMax, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.resize(got > 0 ? got : 0);
    return parse(bytes);
}

bool namesThisMachine(const Record &record)
{
    const QByteArray ours = machineId();
    if (!record.machine.isEmpty() && !ours.isEmpty())
        return record.machine == ours;
    return record.host == hostName();
}

// The other computer's name as it may be said: a host name's own characters (letters, digits, "-",
// "." and "_"), and not many of them; whatever else a record holds (blanks, control characters, a
// name kilobytes long) is not read out.
QString sayableName(const QByteArray &host)
{
    QString name;
    for (const QChar c : QString::fromUtf8(host)) {
        if (name.size() >= kNameMax)
            break;
        if (c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_')
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// Renewed within the time another computer's copy holds it by: written not long ago, and not far ahead.
bool isFresh(const struct stat &info, const QDateTime &now)
{
    const qint64 writtenMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    const qint64 ageMs = now.toMSecsSinceEpoch() - writtenMs;
    return ageMs < CopyLock::FreshForMs && ageMs > -kFutureMs;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat open {
    };
    struct stat named {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

CopyLock::State CopyLock::take(const QDateTime &now)
{
    if (isHeld())
        return State::Taken;
    m_otherMachine.clear();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (const std::optional<State> state = tryOnce(now))
            return *state;
    }
    return State::Unusable;
}

std::optional<CopyLock::State> CopyLock::tryOnce(const QDateTime &now)
{
    const QByteArray path = nativePath(m_path);
    struct stat before {
    };
    if (::lstat(path.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        return State::Unusable;
    bool writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | kOpenFlags);
        if (fd < 0 && errno == ENOENT)
            return State::NotMade;
    }
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional<State>(State::Unusable);
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return State::Unusable;
    }
    // Any other failure is a file system without locks: the record alone tells.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // A network disk passes another computer's lock on as well: the record says whose it is, as
        // long as it is renewed. One left stale is held by a copy here that could not write its own
        // over it (the file read-only, or taken a moment ago): that copy is asked.
        const Record holder = readRecord(fd);
        ::close(fd);
        if (!holder.valid || namesThisMachine(holder) || !isFresh(info, now))
            return State::HeldHere;
        m_otherMachine = sayableName(holder.host);
        return State::HeldElsewhere;
    }
    // Removed or replaced by another copy while this one opened it: the name counts, not this file.
    if (!sameFile(fd, path)) {
        ::close(fd);
        return std::nullopt;
    }

    const Record record = readRecord(fd);
    if (record.valid && !namesThisMachine(record)) {
        m_otherMachine = sayableName(record.host);
        if (isFresh(info, now)) {
            ::close(fd);
            return State::HeldElsewhere;
        }
    }
    if (!writable && ::unlink(path.constData()) == 0) {
        // Taken over, but it cannot be written: made anew, as this copy's own.
        ::close(fd);
        return std::nullopt;
    }
    m_fd = fd;
    m_writable = writable;
    // A full disk may refuse the record: the system's lock still holds on this machine.
    writeRecord(now);
    return State::Taken;
}

bool CopyLock::writeRecord(const QDateTime &now)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const QByteArray record = QByteArray::number(qint64(::getpid())) + "\ntolvane\n" + hostName() + '\n' + machineId() +
                              '\n' + now.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    // Written over the old one before the rest is cut off: a copy that syncs the folder to another
    // computer never finds it empty.
    return ::pwrite(m_fd, record.constData(), size_t(record.size()), 0) == record.size() &&
           ::ftruncate(m_fd, record.size()) == 0;
}

CopyLock::Renewal CopyLock::renew(const QDateTime &now)
{
    if (m_fd < 0)
        return Renewal::NotWritten;
    m_otherMachine.clear();
    if (!sameFile(m_fd, nativePath(m_path))) {
        // Removed or put back (by hand, a sync tool, a restored backup) while this copy runs: another
        // start would find the name free, so it is taken again as a start takes it. What a start could
        // not take (a folder, a link, a lock another copy holds or keeps fresh) is not this copy's.
        const int held = m_fd;
        const bool writable = m_writable;
        m_fd = -1;
        std::optional<State> state;
        for (int attempt = 0; attempt < kTries && !state; ++attempt)
            state = tryOnce(now);
        if (state == State::Taken) {
            ::close(held);
            m_otherMachine.clear();
            return Renewal::Renewed;
        }
        m_fd = held;
        m_writable = writable;
        return Renewal::Lost;
    }
    // Written over in place by another computer's copy: its record is left as it is. (One that stays
    // stale is the old record this copy took over but could not write over.)
    struct stat info {
    };
    const Record record = readRecord(m_fd);
    if (record.valid && !namesThisMachine(record) && ::fstat(m_fd, &info) == 0 && isFresh(info, now)) {
        m_otherMachine = sayableName(record.host);
        return Renewal::Lost;
    }
    return writeRecord(now) ? Renewal::Renewed : Renewal::NotWritten;
}

void CopyLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no other copy takes the file that is going; one another computer
    // has written its record into is its own.
    const Record record = readRecord(m_fd);
    if (sameFile(m_fd, nativePath(m_path)) && !(record.valid && !namesThisMachine(record)))
        ::unlink(nativePath(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_writable = false;
}
