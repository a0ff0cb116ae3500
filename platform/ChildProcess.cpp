#include "platform/ChildProcess.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {
namespace {

// Reads `size` bytes, or fewer at the end; -1 on an error.
ssize_t readAll(int fd, void *into, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, static_cast<char *>(into) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// From a child to the parent; nothing more can be done about a failure there.
void tell(int report, const void *data, size_t size)
{
    [[maybe_unused]] const ssize_t written = ::write(report, data, size);
}

// In the grandchild: exec, or tell the parent why not through `report`.
[[noreturn]] void execOrReport(const char *path, char *const argv[], int report)
{
    const int null = ::open("/dev/null", O_RDONLY);
    if (null > 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    closeAboveStandardAtExec();
    // An ignored signal stays ignored across exec: the program's own ignoring of SIGPIPE is no
    // business of the program it starts (nor of the browser that one starts).
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(path, argv);
    const int error = errno;
    tell(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

void closeAboveStandardAtExec() noexcept
{
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel before 5.11: one by one, up to the most this process may have open.
    rlimit limit{};
    const rlim_t most =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = STDERR_FILENO + 1; fd < most; ++fd) {
        const int flags = ::fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

void guard(QProcess &process, std::function<void()> inChild)
{
    // Marked rather than closed: QProcess learns of a failed exec through a descriptor of its own.
    process.setChildProcessModifier([inChild = std::move(inChild)] {
        if (inChild)
            inChild();
        closeAboveStandardAtExec();
    });
}

bool startDetached(const QString &program, const QStringList &arguments, qint64 *pid)
{
    // Everything the children need is made before the fork: after it, no memory may be allocated.
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> texts{path};
    for (const QString &argument : arguments)
        texts.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The grandchild's id, then nothing (its exec went through) or the error that stopped it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execOrReport(path.constData(), argv.data(), report[1]);
        if (grandchild > 0)
            tell(report[1], &grandchild, sizeof grandchild);
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    // The middle process ends at once, so the grandchild is nobody's to wait for.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_t started = 0;
    int error = 0;
    const bool forked = readAll(report[0], &started, sizeof started) == ssize_t(sizeof started);
    const bool execed = forked && readAll(report[0], &error, sizeof error) == 0;
    ::close(report[0]);
    if (execed && pid)
        *pid = started;
    return execed;
}

} // namespace ChildProcess
