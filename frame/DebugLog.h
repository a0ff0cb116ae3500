#pragma once

#include <QString>

// Where the plug-in host and the voice menu report failures worth a developer's look. The log is
// never switched on in this program, so a report has no effect.
class DebugLog
{
public:
    static void Append(const QString &message, bool message_box = false);
};
