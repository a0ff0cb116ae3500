/*
 * Carries out the main menu's items and exit, the settings dialogs, the trash, the deletion of
 * category bookmarks and the help menus. The enter… functions are Enter actions that
 * VoiceMenu::Entry calls through runEnter: EntryEnd::Common has Entry speak m_text,
 * EntryEnd::SpokeItself means the action has already spoken, and EntryEnd::EndProgram has Entry
 * say the farewell and return 0. The build… functions fill m_items and m_text for a menu, using
 * state that an Enter action set just before its Set_Menu call. Init_NewsSource and
 * applyConnection rebuild the connection objects from the proxy settings.
 */
#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "sources/HelpMenu.h"
#include "webtext/CHttp.h"
#include "webtext/HttpParams.h"
#include "webtext/HttpTarget.h"

// The main menu's items that act by themselves and the exit, the settings items that open a dialog
// or the home page, the trash, the deletion of category bookmarks and the help menus.

namespace {

const QString kFarewell = QStringLiteral("終了します、ご利用ありがとうございました。");
const QString kNoHomePage = QStringLiteral("ホームページは設定されていません");
const QString kFarewellPowerOff = QStringLiteral("シャットダウン後に電源オフします、ご利用ありがとうございました。");
const QString kNoBookmarks = QStringLiteral("ブックマークはありません");
const QString kScrapbookEmpty = QStringLiteral("スクラップブックはカラです");
const QString kColorsConfirmed = QStringLiteral("配色を確定しました");
const QString kProxyCaption = QStringLiteral("プロキシ設定ダイアログ");
const QString kProxyComment = QStringLiteral("プロキシアドレスとポートを半角コロンで区切って記入してください");
const QString kProxyStored = QStringLiteral("プロキシを登録しました");
const QString kProxyInvalid = QStringLiteral("アドレスとポートの記述が不正なので登録に失敗しました");
const QString kRestored = QStringLiteral("ゴミ箱から戻しました");
const QString kNotRestored = QStringLiteral("ゴミ箱から戻せませんでした");
// The deletion menu's own words, with a full stop, unlike those of D.
const QString kBookmarkDeletedInMenu = QStringLiteral("指定のブックマークを削除しました。");
const QString kHelpTitle = QStringLiteral("ヘルプ：");

constexpr qint32 kExitItem = 7;

// "host:port" with a port of 1 to 65535 in plain digits after the last colon: a host as libcurl
// reads it (a name, an IPv4 address, or an IPv6 address in brackets, "[::1]:8080"), and nothing
// else. Nothing that option.ini's one line could not hold.
bool isProxyAddress(const QString &text)
{
    // A text that the settings file could not store is refused before any parsing.
    if (!CSettings::isStorable(text))
        return false;
    // The last colon is taken because an IPv6 host holds colons of its own; a text ending in ']'
    // is a bracketed address with no port, such as "[::1]", and is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || text.endsWith(QLatin1Char(']')))
        return false;
    // The port is the text after the last colon. For "proxy.local:8080" it is "8080": four digits,
    // so it passes the length and digit checks.
    const QString port = text.mid(colon + 1);
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (const QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // The libcurl-style parse must succeed and read the same port that was checked here, so a text
    // that it would read differently is refused. A '/' is refused as well, which rules out a
    // scheme or a path.
    const auto proxy = HttpTarget::parseProxy(text);
    return proxy && proxy->port == port.toUInt() && !text.contains(QLatin1Char('/'));
}

} // namespace

// JumpBookMark speaks for itself, so Entry must not speak again; the next two actions work the
// same way.
EntryEnd VoiceMenu::enterJumpBookMark(VoiceMenu &m, qint32, bool, bool)
{
    m.JumpBookMark();
    return EntryEnd::SpokeItself;
}

EntryEnd VoiceMenu::enterJumpNBookMark(VoiceMenu &m, qint32, bool, bool)
{
    m.JumpNBookMark();
    return EntryEnd::SpokeItself;
}

EntryEnd VoiceMenu::enterJumpScrapBook(VoiceMenu &m, qint32, bool, bool)
{
    m.JumpScrapBook();
    return EntryEnd::SpokeItself;
}

// Opens `menu` unless `list` is given and has no rows. In that case the current menu stays as it
// is and only a message is spoken: the unreadable text if the list's file could not be read,
// otherwise `emptyText`. A null `list` always opens the menu.
void VoiceMenu::jumpToList(qint16 menu, const BookmarkList *list, const QString &emptyText, bool tree)
{
    if (!m_ready || refuseWhileLoading())
        return;
    m_readable = false;
    m_reading = false;
    m_help_reading = false;
    Return_Setting(false);
    // A list whose file could not be read is not empty: it is said as unreadable.
    if (list && list->IsUnreadable() && list->Get_Num() == 0) {
        m_text = list->unreadableText();
    } else if (list && list->Get_Num() == 0) {
        m_text = emptyText;
    } else {
        // The main menu is set first so that the list is opened from there, whatever menu was
        // current before.
        Set_Menu(MainMenu);
        Set_Menu(menu);
        m_host.Update_List();
        if (tree)
            m_host.Update_Tree();
    }
    speak(m_text + m_extra);
    m_extra.clear();
}

void VoiceMenu::JumpBookMark()
{
    jumpToList(CategoryBookmarkList, m_bmlist.get(), kNoBookmarks, true);
}

void VoiceMenu::JumpNBookMark()
{
    jumpToList(SourceBookmarkList, m_bmlist2.get(), kNoBookmarks, true);
}

void VoiceMenu::JumpBBookMark()
{
    jumpToList(PageBookmarkList, m_bbmlist.get(), kNoBookmarks, false);
}

void VoiceMenu::JumpScrapBook()
{
    jumpToList(Scrapbook, m_scrapbook.get(), kScrapbookEmpty, true);
}

// Exit mode "2" opens the confirmation menu, and Entry speaks it. Modes "1" and "3" start the
// Terminate timer and end the program; mode "3" also sets m_shutdown for a power-off. Any other
// mode returns Common, so nothing changes and the last text is repeated.
EntryEnd VoiceMenu::enterExit(VoiceMenu &m, qint32, bool, bool)
{
    const QString mode = CSettings::instance().Get_(SettingsIndex::ExitMode);
    if (mode == QLatin1String("2")) {
        m.Set_Menu(VoiceMenu::ExitConfirmation);
        return EntryEnd::Common;
    }
    if (mode == QLatin1String("1")) {
        m.m_text = kFarewell;
    } else if (mode == QLatin1String("3")) {
        m.m_text = kFarewellPowerOff;
        m.m_shutdown = true;
    } else {
        return EntryEnd::Common;
    }
    m.m_host.setTimerEnabled(IMenuHost::MenuTimer::Terminate, true);
    return EntryEnd::EndProgram;
}

// Returns 0 only for modes "1" and "3". Mode "2" returns 1 with the confirmation menu on view, and
// any other mode returns 1 with the cursor on the main menu's exit item.
qint16 VoiceMenu::JumpExit()
{
    if (!m_ready || refuseWhileLoading())
        return 1;
    m_readable = false;
    m_reading = false;
    m_help_reading = false;
    Return_Setting(false);
    Set_Menu(MainMenu);
    m_cursor = kExitItem;
    // Unlike the exit item, the Q key and the close box leave the end to the main loop alone.
    qint16 answer = 1;
    const QString mode = CSettings::instance().Get_(SettingsIndex::ExitMode);
    if (mode == QLatin1String("1")) {
        m_text = kFarewell;
        answer = 0;
    } else if (mode == QLatin1String("2")) {
        Set_Menu(VoiceMenu::ExitConfirmation);
    } else if (mode == QLatin1String("3")) {
        m_text = kFarewellPowerOff;
        m_shutdown = true;
        answer = 0;
    }
    m_host.Update_List();
    m_host.Update_Tree();
    speak(m_text);
    return answer;
}

// Item 2 turns the power off after shutdown; any other item just ends the program.
EntryEnd VoiceMenu::enterExitConfirmation(VoiceMenu &m, qint32 k, bool, bool)
{
    if (k == 2) {
        m.m_shutdown = true;
        m.m_text = kFarewellPowerOff;
    } else {
        m.m_text = kFarewell;
    }
    m.m_host.setTimerEnabled(IMenuHost::MenuTimer::Terminate, true);
    return EntryEnd::EndProgram;
}

EntryEnd VoiceMenu::enterProxyDialog(VoiceMenu &m, qint32, bool, bool)
{
    CSettings &settings = CSettings::instance();
    GlobalState &g = GlobalState::instance();
    m.m_host.Open_Dlg();
    // The dialog opens with the stored proxy already filled in, so an unchanged Enter stores the
    // same value again.
    m.m_dialogs.LineEditDlg(kProxyCaption, kProxyComment, settings.Get_(SettingsIndex::Proxy));
    m.m_host.Close_Dlg();
    if (MenuTexts::isCancel(g.DlgResult)) {
        m.m_text = MenuTexts::kCancelled;
    } else if (isProxyAddress(g.DlgResult)) {
        m.m_text = kProxyStored;
        // Not written: in use all the same for this run, and the user told so.
        if (!settings.Set_(SettingsIndex::Proxy, g.DlgResult)) {
            m.m_text += CSettings::NotSavedWarning;
            m.m_force_text = true;
        }
        // The new proxy is applied at once only while the proxy is in use; otherwise it takes
        // effect when the proxy is turned on.
        if (settings.Get_(SettingsIndex::UseProxy) == QLatin1String("1"))
            m.applyConnection();
    } else {
        // An invalid entry leaves the stored proxy unchanged.
        m.m_text = kProxyInvalid;
    }
    // Cleared so that a later dialog cannot read this answer as its own.
    g.DlgResult.clear();
    return EntryEnd::Common;
}

EntryEnd VoiceMenu::enterHomePage(VoiceMenu &m, qint32, bool, bool)
{
    if (m.m_services.homePage.isEmpty()) {
        m.m_text = kNoHomePage;
        return EntryEnd::Common;
    }
    // A page opened here announces itself; the user's browser is announced by the start sound.
    m.Open_URL(m.m_services.homePage, false);
    return EntryEnd::SpokeItself;
}

EntryEnd VoiceMenu::enterColorDialog(VoiceMenu &m, qint32, bool, bool)
{
    m.m_host.Open_Dlg();
    m.m_dialogs.ColorSelect();
    m.m_host.Close_Dlg();
    m.m_text = MenuTexts::isCancel(GlobalState::instance().DlgResult2) ? MenuTexts::kCancelled : kColorsConfirmed;
    // One text, so the warning does not cut the confirmation short.
    const bool notSaved = m.m_text == kColorsConfirmed && GlobalState::instance().DlgNotSaved;
    // A cancel never gets the warning, because the warning is only added to the confirmation text.
    if (notSaved)
        m.m_text += QStringLiteral("。") + CSettings::NotSavedWarning;
    m.speak(m.m_text, notSaved);
    return EntryEnd::SpokeItself;
}

void VoiceMenu::buildTrash(VoiceMenu &m)
{
    m.m_items = m.m_news_s ? m.m_news_s->Get_TrashList() : QStringList();
}

EntryEnd VoiceMenu::enterTrash(VoiceMenu &m, qint32 k, bool, bool)
{
    // On failure the text is forced so that the user hears the item was not restored.
    if (!m.m_news_s || !m.m_news_s->GoBack_Trash(k)) {
        m.m_text = kNotRestored;
        m.m_force_text = true;
        return EntryEnd::Common;
    }
    // The sources are loaded again first, so that rebuilding the trash menu reads the trash list
    // without the restored item, and the tree shows the restored source.
    m.Init_NewsSource();
    m.Set_Menu(m.m_menu);
    m.m_host.Update_List();
    m.m_host.Update_Tree();
    m.m_text = kRestored;
    return EntryEnd::Common;
}

void VoiceMenu::Init_NewsSource()
{
    if (!m_news_s)
        return;
    // The plug-in objects are replaced: no key may reach one meanwhile.
    const FixedGuard busy(m_fixed);
    const CSettings &settings = CSettings::instance();
    const HttpParams params =
        HttpParams::make(settings.Get_(SettingsIndex::UseProxy), settings.Get_(SettingsIndex::Proxy));
    // The proxy parameters are built from the UseProxy and Proxy settings together;
    // applyConnection passes the same pair on to m_http.
    m_news_s->InitInstance(params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout);
    m_host.Init_Tree();
}

EntryEnd VoiceMenu::enterBookmarkDeletion(VoiceMenu &m, qint32 k, bool, bool)
{
    // An empty or missing list removes nothing, and the last text is said again.
    if (!m.m_bmlist || m.m_bmlist->Get_Num() == 0)
        return EntryEnd::Common;
    // Removes row k of the category bookmarks. The items are then read again from the list, two
    // fields per row.
    m.m_bmlist->Remove(k);
    m.m_force_text = !m.m_bmlist->IsSaved();
    m.m_text = m.m_force_text ? m.notSavedText(m.m_bmlist.get()) : kBookmarkDeletedInMenu;
    m.m_items = m.m_bmlist->Get_Items(2);
    // The cursor goes back to 0, so a second Enter hears the prompt to choose an item instead of
    // deleting whatever row moved up into place k.
    m.m_cursor = 0;
    return EntryEnd::Common;
}

void VoiceMenu::buildHelpTopics(VoiceMenu &m)
{
    m.m_items = HelpMenu::global().Get_Tops();
}

EntryEnd VoiceMenu::enterHelpTopic(VoiceMenu &m, qint32 k, bool, bool)
{
    // The topic must be stored before Set_Menu, because buildHelpItems reads it while building
    // HelpItems.
    m.m_help_topic = qint16(k);
    m.Set_Menu(VoiceMenu::HelpItems);
    return EntryEnd::Common;
}

void VoiceMenu::buildHelpItems(VoiceMenu &m)
{
    m.m_text = kHelpTitle + HelpMenu::global().Get_Top(m.m_help_topic);
    m.m_items = HelpMenu::global().Get_Subs(m.m_help_topic);
    // The help menu lists titles, not help text, so reading is off until buildHelpText turns it
    // back on.
    m.m_help_reading = false;
}

EntryEnd VoiceMenu::enterHelpItem(VoiceMenu &m, qint32 k, bool, bool)
{
    m.m_help_sub = qint16(k);
    m.m_host.Open_Dlg();
    // The viewer shows the help text for the topic and sub-item, with the item's own title as its
    // caption; the dialog then stands as the answer, so nothing more is spoken.
    m.m_dialogs.EditModeViewer(HelpMenu::global().Get_Text(m.m_help_topic, m.m_help_sub), m.Get_Item(k), 0, true);
    m.m_host.Close_Dlg();
    return EntryEnd::SpokeItself;
}

void VoiceMenu::buildHelpText(VoiceMenu &m)
{
    m.m_help_reading = true;
    m.m_text = HelpMenu::global().Get_Text(m.m_help_topic, m.m_help_sub);
}

void VoiceMenu::applyConnection()
{
    // The news sources and m_http are given parameters from the same two settings, so both connect
    // in the same way. Init_NewsSource returns early when there is no news source, but m_http is
    // still set up here.
    Init_NewsSource();
    if (!m_http)
        return;
    const CSettings &settings = CSettings::instance();
    const HttpParams params =
        HttpParams::make(settings.Get_(SettingsIndex::UseProxy), settings.Get_(SettingsIndex::Proxy));
    m_http->InitInstance(params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout);
}
