/*
 * Records each menu-host call as one line of text in calls, in order, then runs the test's hook
 * for that call when one is set. The colour calls also keep four slots (view foreground, view
 * background, highlight foreground, highlight background), which currentColor reads back by number
 * 1 to 4.
 */
#include "RecordingMenuHost.h"

#include "core/CSettings.h"

namespace {

// The standard 16-colour palette, COLORREF numbers.
constexpr qint32 kPalette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
                                 0x808080, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0};

qint32 palette(qint16 index)
{
    // Indexes start at 1: palette(1) gives kPalette[0], and 0 or 17 gives 0.
    return index >= 1 && index <= 16 ? kPalette[index - 1] : 0;
}

void applyColor(qint32 &slot, qint16 col_type, qint32 value)
{
    // A negative value leaves the slot as it was, and so does any colour type other than 3 or 4.
    if (value < 0)
        return;
    // Type 3 stores the value itself; type 4 reads it as a palette index, so a value of 2 stores
    // kPalette[1].
    if (col_type == 3)
        slot = value;
    else if (col_type == 4)
        slot = palette(qint16(value));
}

} // namespace

void RecordingMenuHost::setTimerEnabled(MenuTimer timer, bool enabled)
{
    const char *names[] = {"AllRead", "Terminate", "SrvBlock"};
    // The timer's integer value indexes names, so it must be 0, 1 or 2.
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

void RecordingMenuHost::Init_Tree()
{
    calls << QStringLiteral("Init_Tree");
    if (onInitTree)
        onInitTree();
}

void RecordingMenuHost::Set_WindowState()
{
    // Only setting 22 equal to "1" counts as maximized; any other text, empty included, is
    // recorded as normal.
    const bool maximized = CSettings::instance().Get_(22) == QLatin1String("1");
    calls << QStringLiteral("Set_WindowState ") + (maximized ? "maximized" : "normal");
}

void RecordingMenuHost::setViewColors(qint16 col_type, qint32 fore, qint32 back)
{
    calls << QStringLiteral("colors %1 %2 %3").arg(col_type).arg(fore).arg(back);
    applyColor(colors[0], col_type, fore);
    applyColor(colors[1], col_type, back);
}

void RecordingMenuHost::setHighLightColor(qint16 col_type, qint32 fore, qint32 back)
{
    calls << QStringLiteral("highlight %1 %2 %3").arg(col_type).arg(fore).arg(back);
    applyColor(colors[2], col_type, fore);
    applyColor(colors[3], col_type, back);
}

qint32 RecordingMenuHost::currentColor(qint16 col_no) const
{
    return col_no >= 1 && col_no <= 4 ? colors[col_no - 1] : 0;
}

qint32 RecordingMenuHost::stdColor(qint16 std_idx) const
{
    return palette(std_idx);
}
