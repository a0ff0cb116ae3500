/*
 * Drops every report: neither its message nor a message box appears.
 */
#include "frame/DebugLog.h"

void DebugLog::Append(const QString &message, bool message_box)
{
    Q_UNUSED(message);
    Q_UNUSED(message_box);
}
