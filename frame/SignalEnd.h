#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT (a logout, kill, a service manager, Ctrl+C in a terminal) end the program
// in order rather than killing it. The handler only writes a byte to a pipe; what it asks for runs
// on the UI thread once the event loop reads that byte. A second signal before then ends the program
// the system's way, so a program that no longer reads its events can still be stopped.
namespace SignalEnd {

// Installs the handlers once; `end` runs on the UI thread at the first signal. False when they could
// not be installed (the signals then end the program as before).
bool install(std::function<void()> end);

} // namespace SignalEnd
