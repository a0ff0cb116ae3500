#include "RecordingMenuHost.h"

void RecordingMenuHost::setTimerEnabled(MenuTimer timer, bool enabled)
{
    const char *names[] = {"AllRead", "Terminate", "SrvBlock"};
    calls << QStringLiteral("timer %1 %2").arg(QLatin1String(names[int(timer)]), enabled ? "on" : "off");
    if (onTimer)
        onTimer(timer, enabled);
}

void RecordingMenuHost::yieldToEvents()
{
    calls << QStringLiteral("yield");
    if (onYield)
        onYield();
}

void RecordingMenuHost::fatalMessage(const QString &text, MessageIcon icon)
{
    calls << QStringLiteral("fatal");
    fatals.append({text, icon});
}
