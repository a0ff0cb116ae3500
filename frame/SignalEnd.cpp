/*
 * Signals become one call on the UI thread: the handler writes a byte to a non-blocking pipe, and
 * a socket notifier on its read end drains it and runs the callback.
 */
#include "frame/SignalEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_caught = 0;

// Nothing here but calls a signal handler may make.
void onSignal(int signal)
{
    // A second signal restores the default action and raises itself, so the process ends the
    // system's way.
    if (g_caught) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_caught = 1;
    // Kept and restored so the write cannot change errno under the interrupted code.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool SignalEnd::install(std::function<void()> end)
{
    // The read end is already open, so later calls keep the first callback.
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end = std::move(end)] {
        char byte = 0;
        // Drains every byte; the non-blocking read returns at once when empty.
        while (::read(g_pipe[0], &byte, 1) > 0) {
        }
        notifier->setEnabled(false);
        end();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}
