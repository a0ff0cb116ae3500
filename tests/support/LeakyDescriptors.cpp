/*
 * Opens a file and a Unix socket pair without close-on-exec, so that any child started by plain
 * exec would inherit them, and reads /proc to list the descriptors a process holds and what each
 * names. heldOnceRunning() first waits until the process has finished its exec, then lists them
 * with heldBy().
 */
#include "support/LeakyDescriptors.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Resolves a /proc symlink with readlink; the result is not null-terminated, so only `size` bytes
// are used, and an unreadable link gives an empty string.
QString linkTarget(const QString &link)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, size));
}

} // namespace

LeakyDescriptors::LeakyDescriptors(const QString &file)
{
    // m_dir is built before this body runs, so with no path given the file lands in a fresh
    // temporary folder.
    const QString path = file.isEmpty() ? m_dir.filePath(QStringLiteral("open-without-cloexec")) : file;
    // Neither this open nor socketpair asks for close-on-exec, so these descriptors survive an
    // exec; on failure m_file stays -1 and isOpen() answers false.
    m_file = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0600);
    // A failed socketpair leaves both ends at -1, so the destructor and isOpen() treat them as
    // never opened.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair) != 0)
        m_pair[0] = m_pair[1] = -1;
}

LeakyDescriptors::~LeakyDescriptors()
{
    for (const int fd : {m_file, m_pair[0], m_pair[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QStringList LeakyDescriptors::targets() const
{
    QStringList names;
    // A descriptor left at -1 yields the link "/proc/self/fd/-1", which does not resolve, giving
    // an empty name.
    for (const int fd : {m_file, m_pair[0], m_pair[1]})
        names.append(linkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    return names;
}

QMap<int, QString> LeakyDescriptors::heldBy(qint64 pid)
{
    QMap<int, QString> held;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    // Each entry's name is the descriptor number; System is among the filters so that links to
    // sockets and pipes are listed too.
    for (const QString &entry : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        held.insert(entry.toInt(), linkTarget(folder + QLatin1Char('/') + entry));
    return held;
}

QMap<int, QString> LeakyDescriptors::heldOnceRunning(qint64 pid, const QString &program)
{
    const QString exe = QFileInfo(program).canonicalFilePath();
    const QString link = QStringLiteral("/proc/%1/exe").arg(pid);
    // Right after fork, /proc/<pid>/exe still names the parent's binary; only once it names
    // `program` has the exec run and dropped close-on-exec descriptors. qWaitFor keeps polling for
    // up to 5000 ms.
    if (!QTest::qWaitFor([&] { return linkTarget(link) == exe; }, 5000))
        return {};
    return heldBy(pid);
}
