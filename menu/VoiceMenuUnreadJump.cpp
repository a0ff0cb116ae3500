#include "menu/VoiceMenu.h"

#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/SlowNotice.h"
#include "sources/CNewsSource.h"

// "." and "," (and Ctrl+Shift+Down, Up): the next or previous unread article. In the headline list
// the cursor goes there; in an article that article opens; in the category list the cursor goes to
// the next category holding one. With setting 30 the search goes on into the neighbouring
// categories, downloading their lists when they have none yet.

namespace {

using MenuTexts::isOn;

const QString kNoneBefore = QStringLiteral("これより前に未読はありません");
const QString kNoneAfter = QStringLiteral("これよりあとに未読はありません");
const QString kMovedNotice = QStringLiteral("カテゴリに移動しました、");

} // namespace

void VoiceMenu::Jump_NextUnread(bool back_search)
{
    if (!m_ready)
        return;
    // On a web page there are no unread articles: the same keys move by headlines.
    if (IsBrowser()) {
        Jump_NextHeadline(back_search);
        return;
    }
    if (m_fixed || refuseWhileLoading() || !m_news_s || !m_services.nextUnread)
        return;
    if (m_menu != VoiceMenu::CategoryList && m_menu != HeadlineList && m_menu != ReadingView)
        return;
    const FixedGuard busy(m_fixed);

    qint16 c = m_category;
    qint32 r = 0;
    if (m_menu == VoiceMenu::CategoryList) {
        r = m_news_s->Get_NextUnreadCategory(m_source, qint16(m_cursor), back_search);
    } else if (m_category >= 1 && (m_menu == HeadlineList || (m_article >= 1 && m_depth > 0 &&
                                                              m_stack_menu.value(m_depth - 1) == HeadlineList))) {
        clearBrowser();
        const bool across = isOn(SettingsIndex::AcrossCategories);
        const qint16 last = m_news_s->Get_CategoryNum(m_source, QString());
        qint32 k = m_article;
        for (;;) {
            r = m_services.nextUnread(*m_news_s, m_source, c, k, back_search);
            if (!across || r > 0 || (back_search ? c < 2 : c >= last))
                break;
            c = qint16(back_search ? c - 1 : c + 1);
            if (m_news_s->Get_NewsNum(m_source, c) == 0) {
                const FixedGuard loading(m_list_loading);
                const SlowNotice notice(MenuTexts::kListLoading);
                m_news_s->Make_NewsList(m_source, c);
            }
            k = back_search ? m_news_s->Get_NewsNum(m_source, c) + 1 : 0;
        }
    }

    if (r < 1) {
        m_text = back_search ? kNoneBefore : kNoneAfter;
        speak(m_text);
        return;
    }
    GlobalState &g = GlobalState::instance();
    const QString notice = m_news_s->Get_CategoryName(m_source, c) + kMovedNotice;
    if (m_menu == VoiceMenu::CategoryList) {
        Select_(r, true, false, false);
        m_host.Update_List();
    } else if (m_menu == HeadlineList) {
        if (c != m_category) {
            // Only the notice and the headline are heard, not the menus passed on the way.
            g.MuteSpeech = true;
            switchCategory(c);
            m_prefix = notice;
            g.MuteSpeech = false;
            m_host.Update_Tree();
        }
        Select_(r, true, false, false);
        m_host.Update_List();
    } else {
        m_readable = false;
        m_reading = false;
        Set_Menu(-1);
        if (c == m_category) {
            Select_(r, true, true, false);
        } else {
            g.MuteSpeech = true;
            switchCategory(c);
            Select_(r, true, true, false);
            m_prefix = notice;
            g.MuteSpeech = false;
            m_host.Update_Tree();
        }
        // The article opens; the notice comes before its announcement.
        Entry(true, false);
        showOpened();
        // A walk under way goes on after the article jumped to.
        if (IsAllRead())
            m_allread_opened = {m_source, m_category, r};
    }
}

void VoiceMenu::switchCategory(qint16 category)
{
    Set_Menu(-1);
    m_category = category;
    // The category list keeps the new category for the way back.
    if (m_menu == VoiceMenu::CategoryList)
        m_cursor = category;
    Set_Menu(HeadlineList);
}
