#pragma once

#include <functional>

// Threads for work that the program never waits on: a task runs on an idle thread, or on a new one
// when none is idle. No thread is ever joined, so neither a caller nor the end of the program waits
// for a task; an idle thread waits for the next one.
namespace ScanThreads {

// False when no thread could be had; the task then never runs.
bool run(std::function<void()> task);

} // namespace ScanThreads
