#include "RecordingMenuHost.h"

void RecordingMenuHost::setTimerEnabled(MenuTimer timer, bool enabled)
{
    const char *names[] = {"AllRead", "Terminate", "SrvBlock"};
    calls << QStringLiteral("timer %1 %2").arg(QLatin1String(names[int(timer)]), enabled ? "on" : "off");
}

void RecordingMenuHost::fatalMessage(const QString &text, MessageIcon icon)
{
    calls << QStringLiteral("fatal");
    fatals.append({text, icon});
}
