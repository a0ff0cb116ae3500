#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Every process the program starts holds none of its descriptors but 0 to 2. Libraries open
// descriptors without close-on-exec (libcurl's wake-up socket pairs among them), and a child would
// keep each of them for as long as it runs: a voice, a browser, a power-off command.
namespace ChildProcess {

// Sets `process` to start its program so. `inChild` runs in the child as well, between fork and exec,
// where only async-signal-safe calls may be made (a QProcess keeps one such function, so a caller
// hands its own here); a descriptor it leaves open above 2 is closed all the same.
void guard(QProcess &process, std::function<void()> inChild = {});

// Starts `program` (a full path) with `arguments`, in a session of its own and not waited for (it
// outlives the program), with standard input from /dev/null, the program's output and error, and
// SIGPIPE at its default whatever the program does with it.
// `pid`, when given, receives its process id. False when it could not be started.
bool startDetached(const QString &program, const QStringList &arguments, qint64 *pid = nullptr);

// In a child between fork and exec only (async-signal-safe): every descriptor above 2 closes at the
// exec, so one that reports a failed exec to the parent still can.
void closeAboveStandardAtExec() noexcept;

} // namespace ChildProcess
