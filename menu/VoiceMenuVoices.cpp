#include "menu/VoiceMenu.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/MenuTexts.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"

// The voice menus: the summaries of the two voices, the engine lists, the previews of levels and
// engines while the cursor moves and their undoing, and what Enter changes beyond the stored value.

namespace {

const QString kSummaryBefore = QStringLiteral("、現在の設定は「");
const QString kSummaryBetween = QStringLiteral("」、「");
const QString kSummaryAfter = QStringLiteral("」、です。");
const QString kSelected = QStringLiteral(" has been selected.");
const QString kProTalker = QStringLiteral("ProTALKER");
const QString kLhTts3000 = QStringLiteral("L&H TTS3000");

SpeechEngine *speechEngine()
{
    return GlobalState::instance().speechEngine.data();
}

void setPitch(qint16 level)
{
    GlobalDef::Set_Pitch(level, 0);
}

// The readouts of the menu speak at this pitch level until the preview is undone (0: as stored).
void previewPitch(qint16 level)
{
    GlobalState::instance().PitchPreview = level;
}

// A voice's pitch setting as a level to preview; 0 when it is not one.
qint16 pitchLevel(int setting)
{
    bool ok = false;
    const int level = CSettings::instance().Get_(setting).trimmed().toShort(&ok);
    return ok && level > 0 ? qint16(level) : qint16(0);
}

// The levels of one voice, each one that is a number.
void sendLevels(int volume, int speed, int pitch)
{
    CSettings &settings = CSettings::instance();
    bool ok = false;
    if (const int v = settings.Get_(volume).trimmed().toShort(&ok); ok)
        GlobalDef::Set_Volume(qint16(v));
    if (const int v = settings.Get_(speed).trimmed().toShort(&ok); ok)
        GlobalDef::Set_Speed(qint16(v));
    if (const int v = settings.Get_(pitch).trimmed().toShort(&ok); ok)
        setPitch(qint16(v));
}

} // namespace

void VoiceMenu::buildVoiceSummary(VoiceMenu &m)
{
    const bool voice1 = m.m_menu == VoiceMenu::Voice1Menu;
    const CMenuData &menus = CMenuData::instance();
    // Both voices are named by the first voice's item lists; a value with no item gives "".
    const auto name = [&menus](qint16 menu, int setting) {
        const std::optional<qint16> value = settingNumber(setting);
        return value ? menus.Get_MenuList(menu, *value) : QString();
    };
    m.m_extra =
        kSummaryBefore +
        name(VoiceMenu::VolumeMenu, voice1 ? SettingsIndex::Voice1Volume : SettingsIndex::Voice2Volume) +
        kSummaryBetween + name(VoiceMenu::SpeedMenu, voice1 ? SettingsIndex::Voice1Speed : SettingsIndex::Voice2Speed) +
        kSummaryBetween + name(VoiceMenu::PitchMenu, voice1 ? SettingsIndex::Voice1Pitch : SettingsIndex::Voice2Pitch) +
        kSummaryAfter;
}

void VoiceMenu::fillEngines()
{
    m_items.clear();
    const SpeechEngine *engine = speechEngine();
    if (!engine)
        return;
    // Every engine, whatever its language: the second voice may well be an English one.
    for (int n = 1; n <= engine->engineCount(); ++n)
        m_items.append(engine->secondName(n) + QStringLiteral("  (") + engine->modeName(n) + QLatin1Char(')'));
}

bool VoiceMenu::previewVoice1(VoiceMenu &m, qint32 k)
{
    const qint16 level = qint16(k);
    if (m.m_menu == VoiceMenu::VolumeMenu)
        GlobalDef::Set_Volume(level);
    else if (m.m_menu == VoiceMenu::SpeedMenu)
        GlobalDef::Set_Speed(level);
    else if (m.m_menu == VoiceMenu::PitchMenu) {
        setPitch(level);
        previewPitch(level);
    }
    return true;
}

bool VoiceMenu::previewVoice2(VoiceMenu &m, qint32 k)
{
    // The second voice as stored, with the level under the cursor in place of its own. An engine
    // that cannot be selected leaves the levels to be tried on the one speaking now.
    if (SpeechEngine *engine = speechEngine()) {
        if (const std::optional<qint16> n = settingNumber(SettingsIndex::Voice2Engine))
            engine->selectEngine(*n);
    }
    sendLevels(SettingsIndex::Voice2Volume, SettingsIndex::Voice2Speed, SettingsIndex::Voice2Pitch);
    const qint16 level = qint16(k);
    if (m.m_menu == VoiceMenu::Voice2VolumeMenu)
        GlobalDef::Set_Volume(level);
    else if (m.m_menu == VoiceMenu::Voice2SpeedMenu)
        GlobalDef::Set_Speed(level);
    else
        setPitch(level);
    previewPitch(m.m_menu == VoiceMenu::Voice2PitchMenu ? level : pitchLevel(SettingsIndex::Voice2Pitch));
    return true;
}

bool VoiceMenu::previewEngine(VoiceMenu &m, qint32 k)
{
    SpeechEngine *engine = speechEngine();
    if (!engine || !engine->selectEngine(k))
        return false;
    if (m.m_menu == VoiceMenu::Voice1EngineMenu) {
        sendLevels(SettingsIndex::Voice1Volume, SettingsIndex::Voice1Speed, SettingsIndex::Voice1Pitch);
        previewPitch(0);
    } else {
        sendLevels(SettingsIndex::Voice2Volume, SettingsIndex::Voice2Speed, SettingsIndex::Voice2Pitch);
        previewPitch(pitchLevel(SettingsIndex::Voice2Pitch));
    }
    return true;
}

void VoiceMenu::undoVoice1(VoiceMenu &m)
{
    // The one level the menu was trying, as stored.
    const int setting = m.m_menu == VoiceMenu::VolumeMenu  ? SettingsIndex::Voice1Volume
                        : m.m_menu == VoiceMenu::SpeedMenu ? SettingsIndex::Voice1Speed
                                                           : SettingsIndex::Voice1Pitch;
    if (const std::optional<qint16> level = settingNumber(setting))
        previewVoice1(m, *level);
    previewPitch(0);
}

void VoiceMenu::undoVoices(VoiceMenu &m)
{
    previewPitch(0);
    if (SpeechEngine *engine = speechEngine()) {
        if (const std::optional<qint16> n = settingNumber(SettingsIndex::Voice1Engine))
            engine->selectEngine(*n);
    }
    m.applyVoice1();
}

void VoiceMenu::afterVoiceStore(qint32 k)
{
    if (m_menu >= VoiceMenu::VolumeMenu && m_menu <= VoiceMenu::PitchMenu) {
        // Stored without a move: the level is heard from now on all the same, as stored.
        previewVoice1(*this, k);
        previewPitch(0);
    } else if (m_menu == VoiceMenu::Voice1EngineMenu) {
        // The engine chosen speaks voice 1 from now on; its reading needs follow it.
        previewEngine(*this, k);
        noteVoice1Engine();
    } else if (m_menu == VoiceMenu::Voice2EngineMenu) {
        // Spoken by the engine just chosen, which stays selected until the menu is left.
        previewEngine(*this, k);
        m_text = Get_Item(k) + kSelected;
    }
}

bool VoiceMenu::isProTalker(const QString &modeName)
{
    return MenuTexts::sameName(modeName, kProTalker);
}

void VoiceMenu::noteVoice1Engine()
{
    const SpeechEngine *engine = speechEngine();
    const QString name = engine ? engine->modeName(settingNumber(SettingsIndex::Voice1Engine).value_or(0)) : QString();
    GlobalState::instance().LhTts3000Engine = MenuTexts::sameName(name, kLhTts3000);
    GlobalState::instance().ProTalkerEngine = isProTalker(name);
}
