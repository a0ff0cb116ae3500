#include "PowerCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace PowerCommand {
namespace {

const char kSystemctl[] = "/usr/bin/systemctl";
const char kLoginctl[] = "/usr/bin/loginctl";

void logFailure(const std::string &what, int32_t code)
{
    std::fprintf(stderr, "powerdown: %s (%d)\n", what.c_str(), static_cast<int>(code));
}

std::string joined(const std::vector<std::string> &arguments)
{
    std::string line;
    for (const std::string &a : arguments) {
        if (!line.empty())
            line += ' ';
        line += a;
    }
    return line;
}

} // namespace

bool isValidSessionId(const std::string &id)
{
    // A leading "-" would read as an option.
    if (id.empty() || id[0] == '-')
        return false;
    for (const char c : id) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

Plan plan(Action action, int32_t force, const char *sessionId)
{
    // Forced or not, the same orderly request: the force flag never skips the stop of the running
    // programs nor overrides what they asked to finish first.
    (void)force;
    const std::vector<std::string> orderly = {"--no-ask-password", "--check-inhibitors=yes"};
    Plan p;
    switch (action) {
    case Action::Logoff: {
        const std::string id = sessionId ? sessionId : "";
        if (!isValidSessionId(id)) {
            p.error = EINVAL;
            p.message = sessionId ? "refused the session id \"" + id + "\"" : "no session id (XDG_SESSION_ID)";
            return p;
        }
        p.arguments = {kLoginctl, "--no-ask-password", "terminate-session", "--", id};
        return p;
    }
    case Action::Reboot:
        p.arguments = {kSystemctl, "reboot"};
        break;
    case Action::Shutdown:
        p.arguments = {kSystemctl, "halt"};
        break;
    case Action::Poweroff:
        p.arguments = {kSystemctl, "poweroff"};
        break;
    }
    p.arguments.insert(p.arguments.end(), orderly.begin(), orderly.end());
    return p;
}

int32_t run(const std::vector<std::string> &arguments)
{
    if (arguments.empty())
        return EINVAL;
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // None of the program's descriptors but the standard three reach the command, whatever opened
    // them (a library's sockets, open without close-on-exec).
    posix_spawn_file_actions_t actions;
    const int prepared = posix_spawn_file_actions_init(&actions);
    if (prepared != 0)
        return prepared;
    const int closing = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    // By full path, so no search path chooses what runs.
    const int started = closing != 0 ? closing : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return started;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return ECHILD;
}

int32_t writeDryRun(const char *file, const std::vector<std::string> &arguments)
{
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const std::string line = joined(arguments) + '\n';
    const ssize_t written = write(fd, line.data(), line.size());
    const int writeError = errno;
    if (close(fd) != 0 && written >= 0)
        return errno;
    if (written < 0)
        return writeError;
    return written == static_cast<ssize_t>(line.size()) ? 0 : EIO;
}

const char *dryRunTarget()
{
    const char *dryRun = std::getenv(kDryRunVariable);
    if (dryRun && *dryRun)
        return dryRun;
    if (std::getenv(kUnderTestVariable)) {
        // A test that forgot the dry run must never reach the machine's power.
        std::fprintf(stderr, "powerdown: %s is not set in a test; stopping\n", kDryRunVariable);
        std::abort();
    }
    return nullptr;
}

int32_t perform(Action action, int32_t force)
{
    const char *dryRun = dryRunTarget();
    const bool dry = dryRun != nullptr;
    const Plan p = plan(action, force, std::getenv("XDG_SESSION_ID"));
    if (p.arguments.empty()) {
        logFailure(p.message, p.error);
        return p.error;
    }
    const int32_t result = dry ? writeDryRun(dryRun, p.arguments) : run(p.arguments);
    if (result != 0)
        logFailure((dry ? "could not record: " : "failed: ") + joined(p.arguments), result);
    return result;
}

} // namespace PowerCommand
