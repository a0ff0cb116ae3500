#include "frame/StandInVoiceMenu.h"

#include "frame/core/CMenuData.h"
#include "frame/core/CSettings.h"
#include "frame/core/GlobalState.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"

namespace {

// Indexes for CSettings::Get_; indexes 1 to 3 are read as volume, speed and pitch in Get_Setting.
constexpr int kVoice1Engine = 4;
constexpr int kExitMode = 9;
constexpr int kArrowKeys = 10;

// A setting as a number: the text is trimmed, parsed as an int and clamped to qint16, so "40000"
// gives 32767. Anything that is not a number, empty included, gives 0.
qint16 settingLevel(int index)
{
    bool ok = false;
    const int value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    return ok ? qint16(qBound(-32768, value, 32767)) : 0;
}

} // namespace

const QString StandInVoiceMenu::Farewell = QStringLiteral("Tolvane を終了します。");
const QString StandInVoiceMenu::NotYet = QStringLiteral("この操作はまだ使えません。");

bool StandInVoiceMenu::Initialize()
{
    m_items = CMenuData::instance().Get_MenuLists(0);
    m_index = 0;
    // The stored voice, or the first one while none has been chosen.
    if (SpeechEngine *engine = GlobalState::instance().speechEngine) {
        // A stored number that selectEngine refuses, such as the 0 of an unset or garbled setting,
        // falls back to engine 1.
        const qint16 stored = settingLevel(kVoice1Engine);
        if (!engine->selectEngine(stored))
            engine->selectEngine(1);
    }
    return true;
}

void StandInVoiceMenu::InitialSetting()
{
    // Only the first call speaks; later calls do nothing.
    if (m_greeted)
        return;
    m_greeted = true;
    speakMenu();
}

void StandInVoiceMenu::Get_Setting(qint16 &vol, qint16 &spd, qint16 &pitch) const
{
    vol = settingLevel(1);
    spd = settingLevel(2);
    pitch = settingLevel(3);
}

QString StandInVoiceMenu::Get_Item(qint32 idx) const
{
    // idx is 1-based; 0, a negative index or one past the list gives an empty string.
    return (idx >= 1 && idx <= m_items.size()) ? m_items.at(idx - 1) : QString();
}

bool StandInVoiceMenu::IsReverse_LRKey() const
{
    // Only a stored "0" reverses the keys; any other value, unset included, leaves them as they
    // are.
    return CSettings::instance().Get_(kArrowKeys) == QLatin1String("0");
}

void StandInVoiceMenu::Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump)
{
    Q_UNUSED(hl_jump)
    const qint64 count = m_items.size();
    if (count == 0)
        return;
    // With 5 items at index 5: +1 gives 6, which wraps to 1; +3 gives 8, which stops at 5; an
    // absolute 0 becomes 1.
    qint64 target = absolute ? menu_delta : qint64(m_index) + menu_delta;
    // Single steps wrap around, longer moves stop at the ends.
    if (!absolute && (menu_delta == 1 || menu_delta == -1))
        target = target < 1 ? count : (target > count ? 1 : target);
    // The sum is taken in qint64, so a large menu_delta cannot overflow before the clamp.
    m_index = qint32(qBound<qint64>(1, target, count));
    if (!silent)
        speak(Get_Item(m_index));
}

qint16 StandInVoiceMenu::Entry(bool jump, bool no_speak)
{
    Q_UNUSED(jump)
    // The main menu's last item ends the program.
    if (!m_items.isEmpty() && m_index == m_items.size()) {
        if (!no_speak)
            speak(Farewell);
        return 0;
    }
    if (!no_speak)
        speakNotYet();
    return 1;
}

qint16 StandInVoiceMenu::JumpExit()
{
    // The index moves to the last (exit) item first, so a later Entry ends the program. Exit modes
    // "1" and "3" say farewell and return 0 at once; any other mode only speaks that item.
    m_index = qint32(m_items.size());
    const QString mode = CSettings::instance().Get_(kExitMode);
    if (mode == QLatin1String("1") || mode == QLatin1String("3")) {
        speak(Farewell);
        return 0;
    }
    speak(Get_Item(m_index));
    return 1;
}

void StandInVoiceMenu::Stop_Read()
{
    GlobalDef::Stop_Speak();
}

void StandInVoiceMenu::speak(const QString &text)
{
    // Stored before speaking, so Get_Text returns what was last said.
    m_text = text;
    GlobalDef::Speak(text, false, 0);
}

void StandInVoiceMenu::speakMenu()
{
    // No item stays chosen; what is spoken is the menu's name followed by "メニュー".
    m_index = 0;
    speak(CMenuData::instance().Get_MenuName(0) + QStringLiteral("メニュー"));
}

void StandInVoiceMenu::speakNotYet()
{
    speak(NotYet);
}
