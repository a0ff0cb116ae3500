#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the power-off library runs for each of its calls: a fixed argument list, never a shell line.
//
// The force flag is accepted for every call and asks for nothing more than the orderly path: the
// system's inhibitors are always checked and the units are always stopped in order, so a program
// that holds unsaved work can still say no.
//
// The environment variable named by kDryRunVariable, when set, names a file to which each argument
// list is appended as one line instead of being run. A process marked as a test (kUnderTestVariable)
// that does not set it is stopped at once rather than power anything off.
namespace PowerCommand {

enum class Action { Logoff, Reboot, Shutdown, Poweroff };

inline constexpr char kDryRunVariable[] = "TOLVANE_POWERDOWN_DRYRUN";
inline constexpr char kUnderTestVariable[] = "TOLVANE_UNDER_TEST";

struct Plan {
    std::vector<std::string> arguments; // empty when nothing may be run
    int32_t error = 0;                  // the error number when nothing may be run
    std::string message;                // why, for the log
};

// The argument list for `action`; `sessionId` is the log-off's session (from XDG_SESSION_ID).
Plan plan(Action action, int32_t force, const char *sessionId);

// A session id is letters, digits, "_" and "-" only, and does not start with "-".
bool isValidSessionId(const std::string &id);

// Runs `arguments` (the first one a full path), holding none of the program's descriptors but 0 to
// 2, and waits for it: 0, the program's exit status (128 plus the signal for one that was killed), or
// the error number when it could not be started.
int32_t run(const std::vector<std::string> &arguments);

// Writes `arguments` as one line to `file`: 0, or the error number.
int32_t writeDryRun(const char *file, const std::vector<std::string> &arguments);

// The file the dry run records into, or nullptr for the real thing. A test process without one is
// stopped here.
const char *dryRunTarget();

// plan() then, by the environment, writeDryRun() or run(); failures go to standard error.
int32_t perform(Action action, int32_t force);

} // namespace PowerCommand
