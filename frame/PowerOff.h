#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The power-off of the native library "powerdown" in the program folder, bound by name at the first
// call. Without the library or its entry the call does nothing.
class PowerOff
{
public:
    // Powers the computer off (forced when `force` is not 0). The library's error code, or nothing
    // when the library or the function is missing.
    static std::optional<qint32> wsPoweroff(qint32 force);

    // Where the library is looked for; the program's own folder unless set.
    static void setProgramFolder(const QString &folder);
    // Tests record the call instead of powering anything off.
    static void setHandler(std::function<qint32(qint32)> handler);

    // What the user hears when the computer stays on: the last words before the program ends.
    static const QString FailedText;
    // How long the program waits at most for that message to be spoken.
    static constexpr qint64 kFailedWaitMs = 4000;

    // After the power-off of the exit: a refusal, or no library to ask, is logged and spoken, and
    // the message given up to kFailedWaitMs to finish. True when the power-off was accepted.
    static bool reportOutcome(std::optional<qint32> answer);
};
