/*
 * The window's views of the voice menu's state, and the calls that stop reading. Item numbers are
 * 1-based; the title prefers the browser's address while a page is held; each stop call clears the
 * reading flags it concerns.
 */
#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/IMenuHost.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"

namespace {

} // namespace

// With 3 items, idx 3 gives m_items[2]; 0, negative or 4 gives "".
QString VoiceMenu::Get_Item(qint32 idx) const
{
    if (idx < 1 || idx > m_items.size())
        return QString();
    return m_items.at(idx - 1);
}

QString VoiceMenu::Get_Message() const
{
    if (!m_mdata)
        return QString();
    qint32 current = -1;
    // The out-parameter's value is not used here.
    return m_mdata->Get_OrgMessage(current);
}

QString VoiceMenu::Get_KijiTitle() const
{
    if (IsBrowser())
        return m_browser->Get_URL();
    if (m_article > 0 && m_news_s)
        return m_news_s->Get_Title(m_source, m_category, m_article);
    return QString();
}

bool VoiceMenu::IsReverse_LRKey() const
{
    // A stored "0" reverses the left and right keys; any other value keeps them.
    return CSettings::instance().Get_(SettingsIndex::ArrowKeys) == QLatin1String("0");
}

void VoiceMenu::Get_Setting(qint16 &vol, qint16 &spd, qint16 &pitch) const
{
    vol = settingNumber(SettingsIndex::Voice1Volume).value_or(0);
    spd = settingNumber(SettingsIndex::Voice1Speed).value_or(0);
    pitch = settingNumber(SettingsIndex::Voice1Pitch).value_or(0);
}

void VoiceMenu::Stop_Read()
{
    m_readable = false;
    m_reading = false;
    m_help_reading = false;
    GlobalDef::Stop_Speak();
}

void VoiceMenu::Stop_AutoRead(bool back_search)
{
    if (m_menu != ReadingView)
        return;
    const QString stop = CSettings::instance().Get_(SettingsIndex::StopOnMove);
    // "2" stops reading on any move, "1" only on a backward one; any other value lets reading go
    // on.
    if (stop == QLatin1String("2") || (stop == QLatin1String("1") && back_search)) {
        // Continuous reading would take the reading's end for the article's and open the next one.
        stopWalkAtMove();
        m_readable = false;
        m_reading = false;
    }
}

void VoiceMenu::Stop_HelpRead()
{
    if (m_menu == HelpText) {
        // Leaving the help text pops one menu, so the window's list must be refreshed to show it.
        Set_Menu(-1);
        m_host.Update_List();
    }
    m_help_reading = false;
}
