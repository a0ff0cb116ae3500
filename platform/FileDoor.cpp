#include "platform/FileDoor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileDoor::Refusal;

void tell(Refusal *why, Refusal reason)
{
    if (why)
        *why = reason;
}

Refusal openFailure(const QByteArray &path)
{
    if (errno == ENOENT) {
        // A link that leads nowhere is there: a file that cannot be read, not a missing one.
        struct stat info {
        };
        return ::lstat(path.constData(), &info) == 0 ? Refusal::NotAFile : Refusal::Missing;
    }
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == ENOTDIR)
        return Refusal::NotAFile;
    return Refusal::Unreadable;
}

// Opened without waiting: a FIFO with no writer, or a device, would hold the program up for good.
int openRegular(const QString &path, Refusal *why, qint64 *size)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        tell(why, openFailure(native));
        return -1;
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        tell(why, Refusal::NotAFile);
        return -1;
    }
    *size = qint64(info.st_size);
    return fd;
}

// Up to `limit` bytes; one more than `limit` tells the file is longer.
std::optional<QByteArray> readUpTo(int fd, qint64 expected, qint64 limit, Refusal *why)
{
    QByteArray bytes;
    // The size the system gives is only a hint (a file of /proc says 0, another program may append).
    bytes.reserve(qsizetype(qMin(expected, limit) + 1));
    char buffer[65536];
    while (bytes.size() <= limit) {
        const qint64 want = qMin<qint64>(qint64(sizeof buffer), limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, buffer, size_t(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            tell(why, Refusal::Unreadable);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> FileDoor::read(const QString &path, qint64 maxBytes, Refusal *why)
{
    tell(why, Refusal::None);
    // The tables built into the program are Qt resources, which only QFile can open.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly)) {
            tell(why, Refusal::Missing);
            return std::nullopt;
        }
        return resource.readAll();
    }
    qint64 size = 0;
    const int fd = openRegular(path, why, &size);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (size <= maxBytes)
        bytes = readUpTo(fd, size, maxBytes, why);
    ::close(fd);
    if (size > maxBytes || (bytes && bytes->size() > maxBytes)) {
        tell(why, Refusal::TooLarge);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> FileDoor::readHead(const QString &path, qint64 bytes, Refusal *why)
{
    tell(why, Refusal::None);
    qint64 size = 0;
    const int fd = openRegular(path, why, &size);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> head = readUpTo(fd, size, bytes, why);
    ::close(fd);
    if (head && head->size() > bytes)
        head->truncate(bytes);
    return head;
}

bool FileDoor::canRead(const QString &path)
{
    qint64 size = 0;
    const int fd = openRegular(path, nullptr, &size);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
