#pragma once

#include <QDateTime>

// The program's one source of time. Tests fix it and move it by hand; nothing waits for real time.
class Clock
{
public:
    static QDateTime now();
    // Milliseconds from an arbitrary start, never going back.
    static qint64 elapsedMs();

    // From here on the clock stands at `time` until it is moved or reset.
    static void set(const QDateTime &time);
    static void advance(qint64 ms);
    static void reset();
};
