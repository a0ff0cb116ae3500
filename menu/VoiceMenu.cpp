#include "menu/VoiceMenu.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/RunTrace.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/SlowNotice.h"
#include "platform/RegExp.h"
#include "platform/ScanNotice.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CHttp.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"

#include <climits>

namespace {

// An endless chain of pushes (the voice hot keys pressed again and again) must not grow the stack
// without bound; the oldest menus above the main menu are forgotten first.
constexpr qint16 kMaxDepth = 1000;

} // namespace

VoiceMenu::VoiceMenu(IMenuHost &host, IMenuDialogs &dialogs, MenuServices services)
    : m_host(host), m_dialogs(dialogs), m_services(std::move(services)), m_table(&menuTable())
{}

VoiceMenu::~VoiceMenu() = default;

const MenuRow &VoiceMenu::row() const
{
    static const MenuRow none;
    if (m_menu < 0 || m_menu >= MenuCount)
        return none;
    return (*m_table)[m_menu];
}

void VoiceMenu::Set_Menu(qint16 n)
{
    if (n >= MenuCount)
        return;
    if (n != m_menu) {
        // Leaving the reading view: its progress bar has nothing more to show.
        if (m_menu == ReadingView)
            m_host.setProgressBarWidth(0);
        if (n > 0) {
            pushMenu(n);
        } else if (n == 0) {
            m_depth = 0;
            m_menu = MainMenu;
            m_cursor = m_stack_cursor.value(0);
        } else if (m_depth > 0) {
            --m_depth;
            m_menu = m_stack_menu.value(m_depth);
            m_cursor = m_stack_cursor.value(m_depth);
        }
        RunTrace::note("menu", QString::number(m_menu));
    }
    buildMenu();
}

void VoiceMenu::pushMenu(qint16 n)
{
    if (m_depth >= kMaxDepth) {
        m_stack_menu.removeAt(1);
        m_stack_cursor.removeAt(1);
        --m_depth;
    }
    m_stack_menu.resize(m_depth + 1);
    m_stack_cursor.resize(m_depth + 1);
    m_stack_menu[m_depth] = m_menu;
    m_stack_cursor[m_depth] = m_cursor;
    ++m_depth;
    m_menu = n;
    m_cursor = 0;
}

void VoiceMenu::buildMenu()
{
    const MenuRow &r = row();
    m_extra.clear();
    GlobalState::instance().CurLineType = 0;
    m_text = title(m_menu);
    if (r.items != MenuRow::Items::Kept)
        m_items = CMenuData::instance().Get_MenuLists(m_menu);

    // The road to an article: a menu on it forgets every choice below its own level.
    switch (r.buildClears) {
    case MenuRow::Level::Source:
        m_source = 0;
        [[fallthrough]];
    case MenuRow::Level::Category:
        m_category = 0;
        [[fallthrough]];
    case MenuRow::Level::Article:
        m_article = 0;
        break;
    case MenuRow::Level::None:
        break;
    }

    if (r.build)
        r.build(*this);
}

QString VoiceMenu::title(qint16 menu)
{
    return CMenuData::instance().Get_MenuName(menu) + MenuTexts::kTitleSuffix;
}

void VoiceMenu::speak(const QString &text, bool force, qint16 kind)
{
    // What the user must hear of the files comes after the next plain text, forced, so that nothing
    // cuts it short; a text in another voice, or one that a forced text still holds back, leaves it
    // to the one after.
    GlobalState &g = GlobalState::instance();
    const QString notices = kind == 0 && !g.m_block_speak ? g.takeFileNotices() : QString();
    if (notices.isEmpty()) {
        GlobalDef::Speak(text, force, kind);
        return;
    }
    const bool ended = text.isEmpty() || text.endsWith(QStringLiteral("。"));
    GlobalDef::Speak(text + (ended ? QString() : QStringLiteral("。")) + notices, true, kind);
}

std::optional<qint16> VoiceMenu::settingNumber(int index)
{
    bool ok = false;
    const int value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    if (!ok || value < SHRT_MIN || value > SHRT_MAX)
        return std::nullopt;
    return qint16(value);
}

void VoiceMenu::clearBrowser()
{
    if (m_browser)
        m_browser->Clear();
}

bool VoiceMenu::makeNewsList(qint16 source, qint16 category)
{
    if (!m_news_s)
        return false;
    const FixedGuard loading(m_list_loading);
    const SlowNotice notice(MenuTexts::kListLoading);
    const quint64 cutShort = ScanNotice::count();
    const std::optional<bool> made = m_news_s->Make_NewsList(source, category);
    m_list_incomplete = ScanNotice::count() != cutShort;
    // Keys were refused meanwhile; the list belongs to the category asked for whatever else ran.
    m_source = source;
    m_category = category;
    return made.value_or(false);
}

void VoiceMenu::noteIncompleteList()
{
    if (m_list_incomplete)
        m_text = MenuTexts::kListIncomplete + m_text;
    m_list_incomplete = false;
}

bool VoiceMenu::refuseWhileLoading()
{
    if (!m_list_loading)
        return false;
    // Spoken directly: the text the Enter under way will speak stays in m_text.
    speak(MenuTexts::kListLoading);
    return true;
}
