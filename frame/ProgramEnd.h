#pragma once

#include <functional>

// Ends the program at once, also from inside a nested event loop (a download, a dialog): speech is
// stopped, what is buffered is written out, the single-copy lock is given up, and the process ends
// without unwinding. Settings need nothing: every change was written when it was made.
class ProgramEnd
{
public:
    // Does not return, except under a test's handler.
    static void atOnce(int exitCode);
    // Tests end nothing: the handler gets the code instead, and atOnce returns.
    static void setHandler(std::function<void(int)> handler);
};
