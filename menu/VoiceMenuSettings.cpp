#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/SettingMenu.h"

// The common part of every settings menu: the cursor on the stored value with its spoken text, and
// Enter storing the choice under the cursor in the menu's form and confirming it.

namespace {

const QString kCurrentBefore = QStringLiteral("、現在の設定は「");
const QString kCurrentAfter = QStringLiteral("」です");
const QString kConfirmed = QStringLiteral("に設定しました。");

const QString kOwnColors = QStringLiteral("3");

} // namespace

void VoiceMenu::buildSetting(VoiceMenu &m)
{
    const SettingMenu *s = SettingMenu::find(m.m_menu);
    if (!s)
        return;
    if (m.row().items == MenuRow::Items::SpeechEngines)
        m.fillEngines();
    else if (m.row().items == MenuRow::Items::Fonts)
        m.fillFonts();

    switch (s->form) {
    case SettingMenu::Form::Number:
        m.Set_SettingCursor(s->setting, 0);
        break;
    case SettingMenu::Form::NumberLess1:
        m.Set_SettingCursor(s->setting, 1);
        break;
    case SettingMenu::Form::FirstItem:
    case SettingMenu::Form::LastItem: {
        const QString value = CSettings::instance().Get_(s->setting);
        m.m_cursor = 0;
        for (qint32 i = 1; i <= m.m_items.size(); ++i) {
            if (m.Get_Item(i).compare(value, Qt::CaseInsensitive) != 0)
                continue;
            m.m_cursor = i;
            if (s->form == SettingMenu::Form::FirstItem)
                break;
        }
        if (m.m_cursor > 0)
            m.m_extra = kCurrentBefore + m.Get_Item(m.m_cursor) + kCurrentAfter;
        break;
    }
    case SettingMenu::Form::Palette: {
        // Where the colour in force is one of the palette's; no current-value text either way.
        const qint16 slot = qint16(s->setting - SettingsIndex::OwnText + 1);
        const qint32 current = m.m_host.currentColor(slot);
        m.m_cursor = 0;
        for (qint16 i = 1; i <= 16 && m.m_cursor == 0; ++i) {
            if (m.m_host.stdColor(i) == current)
                m.m_cursor = i;
        }
        break;
    }
    }
}

void VoiceMenu::Set_SettingCursor(qint16 setting, qint16 offset)
{
    m_cursor = 0;
    const std::optional<qint16> value = settingNumber(setting);
    if (!value)
        return;
    // Past the items the cursor stays where the value put it and the first move brings it back to
    // item 1; a value before them counts as none, so that the first step down lands on item 1 too.
    m_cursor = qMax(qint32(*value) + offset, 0);
    if (m_cursor >= 1 && m_cursor <= m_items.size())
        m_extra = kCurrentBefore + Get_Item(m_cursor) + kCurrentAfter;
}

EntryEnd VoiceMenu::enterSetting(VoiceMenu &m, qint32 k, bool, bool)
{
    const SettingMenu *s = SettingMenu::find(m.m_menu);
    if (!s)
        return EntryEnd::Common;
    // A cursor a hand-edited value left outside the items stores nothing.
    if (k < 1 || k > m.m_items.size()) {
        m.m_text = MenuTexts::kChooseItem;
        return EntryEnd::Common;
    }
    if (!m.checkDisplayChoice(k))
        return EntryEnd::Common;
    // Voice 1 back first, so that the confirmation is not heard in the voice being set.
    if (m.m_menu >= VoiceMenu::Voice2VolumeMenu && m.m_menu <= VoiceMenu::Voice2PitchMenu)
        m.Return_Setting(false);

    CSettings &settings = CSettings::instance();
    const QString item = m.Get_Item(k);
    bool stored = true;
    switch (s->form) {
    case SettingMenu::Form::Number:
        stored = settings.Set_(s->setting, QString::number(k));
        break;
    case SettingMenu::Form::NumberLess1:
        stored = settings.Set_(s->setting, QString::number(k - 1));
        break;
    case SettingMenu::Form::FirstItem:
    case SettingMenu::Form::LastItem:
        stored = settings.Set_(s->setting, item);
        break;
    case SettingMenu::Form::Palette:
        // All four colours in force, so what is on screen is what is kept.
        for (qint16 slot = 1; slot <= 4; ++slot)
            stored = settings.Set_(SettingsIndex::OwnText + slot - 1, QString::number(m.m_host.currentColor(slot))) &&
                     stored;
        stored = settings.Set_(SettingsIndex::ColorScheme, kOwnColors) && stored;
        break;
    }
    m.m_text = item + kConfirmed;

    m.afterVoiceStore(k);
    m.afterDisplayStore(k, stored);
    if (m.m_menu == VoiceMenu::UseProxyMenu)
        m.applyConnection();
    // The value is in use all the same; the user must know it will not be there next time.
    if (!stored) {
        m.m_text += CSettings::NotSavedWarning;
        m.m_force_text = true;
    }
    return EntryEnd::Common;
}
