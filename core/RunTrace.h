#pragma once

#include <QString>

// A record of what a run went through (the menus entered, the keys acted on, the dialogs shown, the
// sources an article was read from), one line each, appended to the file named by TOLVANE_TRACE. The
// whole-program tests read it to find what no walk reached; without the variable nothing is written.
class RunTrace
{
public:
    static constexpr const char *Variable = "TOLVANE_TRACE";

    static void note(const char *kind, const QString &what);
    // A key as the trace names it: "Ctrl+", "Shift+" and "Alt+" as held, then the virtual-key code.
    static QString keyName(qint32 code, bool ctrl, bool shift, bool alt);
};
