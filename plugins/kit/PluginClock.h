#pragma once

#include <QDateTime>

// The time the plug-ins see. It lives in the shared plug-in kit, so one setting reaches every
// loaded plug-in; tests fix it and move it by hand instead of waiting.
class PluginClock
{
public:
    static QDateTime now();

    static void set(const QDateTime &time);
    static void advance(qint64 ms);
    static void reset();
};
