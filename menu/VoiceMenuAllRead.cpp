#include "menu/VoiceMenu.h"

#include "menu/MenuTexts.h"

#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"

// Continuous reading: one unread article after the other, reached by the same cursor moves and
// Enters a user would make, one step a tick of the window's timer once the previous article has been
// read to its end. Three walks: the categories of a source from the current one (started in the
// category list), one category from the current article (the headline list or an article), and
// the category bookmarks from the cursor's row.

namespace {

const QString kStarted = QStringLiteral("連続読み上げ開始");
const QString kStopped = QStringLiteral("連続読み上げ停止");
const QString kFinished = QStringLiteral("連続読み上げ完了");
const QString kMoveNotice = QStringLiteral("カテゴリに移動");

} // namespace

void VoiceMenu::Start_AllRead()
{
    resetAllReadPositions();
    if (!m_ready || IsBrowser())
        return;
    if (m_menu != VoiceMenu::CategoryList && m_menu != HeadlineList && m_menu != ReadingView &&
        m_menu != VoiceMenu::CategoryBookmarkList)
        return;
    m_text = kStarted;
    speak(m_text);
    m_allread_hold = true;
    m_allread_mode = m_menu;
    m_host.setTimerEnabled(IMenuHost::MenuTimer::AllRead, true);
}

void VoiceMenu::Stop_AllRead(bool silent)
{
    m_host.setTimerEnabled(IMenuHost::MenuTimer::AllRead, false);
    // The article being read stops after the line it is on.
    m_reading = false;
    m_readable = false;
    m_allread_mode = 0;
    m_allread_hold = false;
    if (!silent) {
        m_text = kStopped;
        speak(m_text, true, 0);
    }
    resetAllReadPositions();
}

void VoiceMenu::stopWalkAtMove()
{
    if (!IsAllRead() || m_menu != ReadingView)
        return;
    const bool openedByWalk = m_allread_opened.source == m_source && m_allread_opened.category == m_category &&
                              m_allread_opened.article == m_article && m_article > 0;
    const bool readToEnd = !m_mdata || !m_mdata->Have_Message();
    const bool unmark = openedByWalk && !readToEnd && m_news_s && !keepsNoMarks(m_source);
    const bool saved = !unmark || m_news_s->Set_ReadState(m_source, m_category, m_article, false);
    Stop_AllRead(!saved);
    // One forced text: a second would be dropped while the first is heard.
    if (!saved) {
        m_text = kStopped + QStringLiteral("。") + marksNotSavedText(m_category, false);
        speak(m_text, true, 0);
    }
}

void VoiceMenu::resetAllReadPositions()
{
    m_allread_source = -1;
    m_allread_category = -1;
    m_allread_article = -1;
    m_allread_bookmark = -1;
    m_allread_opened = WalkPlace();
    m_allread_fetched.clear();
    m_allread_wait = false;
}

void VoiceMenu::Next_AllRead()
{
    // The timer never steps into a running step; a step asked for while one runs has nothing to do.
    if (!m_ready || !m_news_s || !IsAllRead() || m_fixed)
        return;
    const FixedGuard busy(m_fixed);
    m_allread_wait = false;
    bool found = false;
    switch (m_allread_mode) {
    case VoiceMenu::CategoryList:
        m_allread_category = m_category > 0 ? m_category : qint16(1);
        found = Get_NextUnreadCategory(m_source, m_allread_category, m_allread_article, true) > 0;
        break;
    case VoiceMenu::CategoryBookmarkList:
        if (m_allread_bookmark == -1)
            m_allread_bookmark = m_cursor > 0 ? m_cursor : 1;
        found =
            Get_NextUnreadBkIdx(m_allread_bookmark, m_allread_source, m_allread_category, m_allread_article, true) > 0;
        break;
    default: {
        m_allread_article = m_article > 0 ? m_article : 1;
        qint16 category = m_category;
        found = Get_NextUnread(m_source, category, m_allread_article) > 0;
        break;
    }
    }
    // Stopped while a download let events run (another window came to the front), or a category was
    // announced and fetched: the next tick goes on, once the announcement has been heard.
    if (!IsAllRead() || m_allread_wait)
        return;
    if (!found || !walkToFound() || !IsAllRead()) {
        finishAllRead();
        return;
    }
    // Opened or not, the walk has been here: a source without read marks goes on after it.
    m_allread_opened = {m_source, m_category, m_allread_article};
    Entry(true, false);
    showOpened();
}

bool VoiceMenu::walkToFound()
{
    if (m_allread_mode == VoiceMenu::CategoryList || m_allread_mode == VoiceMenu::CategoryBookmarkList) {
        const bool moved = m_allread_mode == VoiceMenu::CategoryList
                               ? m_category != m_allread_category
                               : (m_source != m_allread_source || m_category != m_allread_category);
        if (moved) {
            if (m_allread_mode == VoiceMenu::CategoryBookmarkList)
                m_source = m_allread_source;
            m_category = m_allread_category;
            m_host.Update_Tree();
        }
        if (!backTo(m_allread_mode))
            return false;
        Select_(m_allread_mode == VoiceMenu::CategoryList ? m_allread_category : m_allread_bookmark, true, true, false);
        Entry(true, true);
    } else if (m_menu == ReadingView && !backTo(HeadlineList)) {
        return false;
    }
    if (m_menu != HeadlineList || !IsAllRead())
        return false;
    Select_(m_allread_article, true, true, false);
    return m_cursor == m_allread_article;
}

void VoiceMenu::finishAllRead()
{
    // Started in an article, the last one stays on view; otherwise the walk ends in its list.
    if (m_allread_mode != ReadingView && m_menu != m_allread_mode && (m_menu == ReadingView || m_menu == HeadlineList))
        backTo(m_allread_mode);
    Stop_AllRead(true);
    m_text = kFinished;
    speak(m_text);
    m_host.Update_Tree();
    m_host.Update_List();
}

void VoiceMenu::showOpened()
{
    m_host.setCaption(m_services.programTitle + QStringLiteral("     ") + Get_KijiTitle());
    m_host.Update_List();
}

bool VoiceMenu::backTo(qint16 menu)
{
    if (m_menu == menu)
        return true;
    if (!m_stack_menu.mid(0, m_depth).contains(menu))
        return false;
    while (m_menu != menu && m_depth > 0)
        Set_Menu(-1);
    return m_menu == menu;
}

bool VoiceMenu::keepsNoMarks(qint16 source) const
{
    return m_news_s && m_news_s->Get_Option(source, 2) == QLatin1String("1");
}

qint32 VoiceMenu::Get_NextUnread(qint16 s_idx, qint16 &c_idx, qint32 &k_idx)
{
    if (!m_news_s || s_idx < 1 || s_idx > m_news_s->Get_Num())
        return 0;
    if (c_idx < 1 || c_idx > m_news_s->Get_CategoryNum(s_idx, QString()))
        return 0;
    const qint32 count = m_news_s->Get_NewsNum(s_idx, c_idx);
    if (k_idx < 0 || k_idx > count)
        return 0;
    if (!keepsNoMarks(s_idx)) {
        for (qint32 i = qMax(k_idx, 1); i <= count; ++i) {
            if (m_news_s->IsRead(s_idx, c_idx, i) == 0) {
                k_idx = i;
                return i;
            }
        }
        return 0;
    }
    // Without read marks the article after the current one counts as unread; the hold takes the
    // current one itself (where the user started). The last article is never taken from itself.
    if (k_idx >= count)
        return 0;
    if (m_allread_hold) {
        m_allread_hold = false;
        return k_idx;
    }
    return ++k_idx;
}

qint32 VoiceMenu::walkArticle(qint16 source, qint16 category, qint32 &k_idx)
{
    if (!keepsNoMarks(source)) {
        k_idx = 1;
        return Get_NextUnread(source, category, k_idx);
    }
    // A category walked before goes on after the article opened there last, a new one begins with
    // its first article, so each is read once and the walk comes to an end.
    const bool walkedHere = m_allread_opened.source == source && m_allread_opened.category == category;
    k_idx = walkedHere ? m_allread_opened.article : 0;
    m_allread_hold = false;
    return Get_NextUnread(source, category, k_idx);
}

bool VoiceMenu::fetchOnWalk(qint16 source, qint16 category, const QString &notice)
{
    if (m_news_s->Get_NewsNum(source, category) > 0)
        return false;
    const qint32 key = (qint32(source) << 16) | quint16(category);
    if (m_allread_fetched.contains(key))
        return false;
    m_allread_fetched.insert(key);
    GlobalDef::Stop_Speak();
    m_text = notice;
    speak(m_text, true, 0);
    // The announcement starts before the download holds everything up.
    m_host.yieldToEvents();
    const FixedGuard loading(m_list_loading);
    m_news_s->Make_NewsList(source, category);
    m_allread_wait = true;
    return true;
}

qint16 VoiceMenu::Get_NextUnreadCategory(qint16 s_idx, qint16 &c_idx, qint32 &k_idx, bool beyond_category)
{
    if (!m_news_s || s_idx < 1 || s_idx > m_news_s->Get_Num())
        return 0;
    const qint16 count = m_news_s->Get_CategoryNum(s_idx, QString());
    if (c_idx < 0 || c_idx > count)
        return 0;
    for (int c = qMax<int>(c_idx, 1); c <= count; ++c) {
        if (fetchOnWalk(s_idx, c, m_news_s->Get_CategoryName(s_idx, c) + kMoveNotice))
            return 0;
        qint32 k = 0;
        if (walkArticle(s_idx, c, k) > 0) {
            c_idx = c;
            k_idx = k;
            return c;
        }
        if (!beyond_category)
            return 0;
    }
    return 0;
}

bool VoiceMenu::findBookmarked(qint32 row, qint16 &source, qint16 &category)
{
    const QString sourceName = m_bmlist->Get_Param(row, 1);
    const QString categoryName = m_bmlist->Get_Param(row, 2);
    // A row edited by hand may name nothing.
    if (sourceName.isEmpty() || categoryName.isEmpty())
        return false;
    for (int i = 1; i <= m_news_s->Get_Num(); ++i) {
        if (!MenuTexts::sameName(m_news_s->Get_SourceName(i), sourceName))
            continue;
        // Only the first source of that name is looked at, as its first category of the name.
        const qint16 count = m_news_s->Get_CategoryNum(i, QString());
        for (int j = 1; j <= count; ++j) {
            if (MenuTexts::sameName(m_news_s->Get_CategoryName(i, j), categoryName)) {
                source = i;
                category = j;
                return true;
            }
        }
        return false;
    }
    return false;
}

qint32 VoiceMenu::Get_NextUnreadBkIdx(qint32 &bk_idx, qint16 &s_idx, qint16 &c_idx, qint32 &k_idx, bool beyond_category)
{
    if (!m_news_s || !m_bmlist || bk_idx < 0 || bk_idx > m_bmlist->Get_Num())
        return 0;
    const qint32 rows = m_bmlist->Get_Num();
    for (qint32 r = qMax(bk_idx, 1); r <= rows; ++r) {
        qint16 source = 0;
        qint16 category = 0;
        if (findBookmarked(r, source, category)) {
            const QString notice = m_news_s->Get_SourceName(source) + QStringLiteral("の") +
                                   m_news_s->Get_CategoryName(source, category) + kMoveNotice;
            if (fetchOnWalk(source, category, notice))
                return 0;
            qint32 k = 0;
            if (walkArticle(source, category, k) > 0) {
                bk_idx = r;
                s_idx = source;
                c_idx = category;
                k_idx = k;
                return r;
            }
        }
        if (!beyond_category)
            return 0;
    }
    return 0;
}
