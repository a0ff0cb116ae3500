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
};
