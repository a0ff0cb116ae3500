#include "menu/VoiceMenu.h"

#include "core/GlobalState.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/TypedUrl.h"

// The hot keys that go straight somewhere: N to the news sources, O to the settings, V, S and P to
// one voice setting and back again, U to a typed address and Z to a web search.

namespace {

const QString kUrlCaption = QStringLiteral("URL入力ダイアログ");
const QString kUrlComment = QStringLiteral("URLを入力してリターンキーを押してください");
const QString kSearchCaption = QStringLiteral("Google検索ダイアログ");

} // namespace

void VoiceMenu::JumpNewsSource()
{
    jumpToList(VoiceMenu::SourceList, nullptr, QString(), true);
}

void VoiceMenu::JumpConfig()
{
    jumpToList(VoiceMenu::SettingsMenu, nullptr, QString(), true);
}

void VoiceMenu::JumpAudioConfig(qint16 menu)
{
    if (!m_ready || refuseWhileLoading() || menu <= MainMenu || menu >= MenuCount)
        return;
    m_readable = false;
    m_reading = false;
    m_help_reading = false;
    // The browse stays: Back from the setting returns to the page.
    Return_Setting(true);
    Set_Menu(menu);
    m_host.Update_List();
    speak(m_text + m_extra);
    m_extra.clear();
}

void VoiceMenu::Jump_URLInput()
{
    openTyped(kUrlCaption, kUrlComment, false);
}

void VoiceMenu::Jump_Google()
{
    openTyped(kSearchCaption, QString(), true);
}

void VoiceMenu::openTyped(const QString &caption, const QString &comment, bool search)
{
    if (!m_ready || refuseWhileLoading())
        return;
    m_readable = false;
    m_host.Open_Dlg();
    m_dialogs.LineEditDlg(caption, comment, QString());
    m_host.Close_Dlg();

    GlobalState &g = GlobalState::instance();
    const QString typed = g.DlgResult;
    g.DlgResult.clear();
    if (MenuTexts::isCancel(typed)) {
        m_text = MenuTexts::kCancel;
        speak(m_text);
        return;
    }
    const QString address = typed.trimmed();
    if (!search && (address.isEmpty() || !TypedUrl::isUsable(address))) {
        m_text = MenuTexts::kLoadFailed;
        speak(m_text, true, 0);
        return;
    }
    const QString target = search ? TypedUrl::searchUrl(m_services.searchHost, typed) : TypedUrl::complete(address);
    // Another scheme (a file of this computer, mail, ftp) is refused before anything is sent.
    if (!search && !TypedUrl::isWebAddress(target)) {
        m_text = MenuTexts::kNotWebAddress;
        speak(m_text, true, 0);
        return;
    }
    if (IsAllRead())
        Stop_AllRead(true);
    // The page announces itself, or its failure.
    Go_URL(target, QString(), true);
}
