/*
 * Logs the voice-menu operations that take arguments, each appended to calls as "Name(args)" in
 * call order, and hands back the answers the test put in the public fields. Select_ also moves
 * index the way a clamped list would, so the window's view of the cursor can be checked.
 * operations() returns the same log without the Read_Message entries that the main loop adds on
 * every tick.
 */
#include "RecordingVoiceMenu.h"

#include <algorithm>

void RecordingVoiceMenu::record(const char *name, bool arg)
{
    calls << QStringLiteral("%1(%2)").arg(QLatin1String(name), arg ? QStringLiteral("true") : QStringLiteral("false"));
}

void RecordingVoiceMenu::Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    calls << QStringLiteral("Select_(%1,%2,%3,%4)").arg(menu_delta).arg(flag(absolute), flag(silent), flag(hl_jump));
    // With no items the cursor stays where it is. Otherwise, for itemNum 10 and index 9: a
    // relative delta of 3 gives clamp(12, 1, 10) = 10, and an absolute delta of 0 gives clamp(0,
    // 1, 10) = 1. The sum is taken in qint64, so a large delta cannot overflow.
    if (itemNum > 0)
        index = std::clamp<qint64>(qint64(absolute ? 0 : index) + menu_delta, 1, itemNum);
}

bool RecordingVoiceMenu::Move_BM(qint32 move)
{
    calls << QStringLiteral("Move_BM(%1)").arg(move);
    return moveAnswer;
}

void RecordingVoiceMenu::JumpAudioConfig(qint16 menu)
{
    calls << QStringLiteral("JumpAudioConfig(%1)").arg(menu);
}

qint16 RecordingVoiceMenu::JumpExit()
{
    calls << QStringLiteral("JumpExit");
    return exitAnswer;
}

qint16 RecordingVoiceMenu::Entry(bool jump, bool no_speak)
{
    calls << QStringLiteral("Entry(%1,%2)").arg(jump ? "true" : "false", no_speak ? "true" : "false");
    if (onEntry)
        onEntry();
    return entryAnswer;
}

void RecordingVoiceMenu::Do_ReadingAction(const QString &t, qint16 line_type, bool double_click)
{
    calls << QStringLiteral("Do_ReadingAction(%1,%2,%3)").arg(t).arg(line_type).arg(double_click ? "true" : "false");
}

void RecordingVoiceMenu::Open_URL(const QString &url, bool gaibu_browser)
{
    calls << QStringLiteral("Open_URL(%1,%2)").arg(url, gaibu_browser ? "true" : "false");
}

QStringList RecordingVoiceMenu::operations() const
{
    QStringList out;
    for (const QString &call : calls) {
        // Only the exact entry "Read_Message" is dropped. Operations that merely start with that
        // name are kept.
        if (call != QLatin1String("Read_Message"))
            out << call;
    }
    return out;
}
