#include "menu/VoiceMenu.h"

#include "core/CMenuData.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/SlowNotice.h"
#include "platform/MatchBudget.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "sources/HelpMenu.h"
#include "sources/ReadMarks.h"
#include "webtext/CMessageData.h"

#include <algorithm>

// F1 (the current menu's help in the viewer), Y (the whole article or page in the viewer), Ctrl+R
// (read marks of an article or a category) and Ctrl+S (the article into the scrapbook).

namespace {

const QString kBrowserHelp = QStringLiteral("WEBブラウザモード");
const QString kHelpSuffix = QStringLiteral("のヘルプ");
const QString kMenuHelpSuffix = QStringLiteral("メニューのヘルプ");
const QString kMarkedUnread = QStringLiteral("未読に変更");
const QString kMarkedRead = QStringLiteral("既読に変更");
const QString kMarkingRead = QStringLiteral("既読に変更中");
const QString kMarkingUnread = QStringLiteral("未読に変更中");
const QString kCategoryRead = QStringLiteral("指定カテゴリの全ての記事を既読にしました");
const QString kCategoryUnread = QStringLiteral("指定カテゴリの全ての記事を未読にしました");
const QString kScrapped = QStringLiteral("スクラップブックに保存しました");
const QString kScrappedAlready = QStringLiteral("その記事は既にスクラップされています");

bool hasNothingToRead(const QString &text)
{
    return MenuTexts::isNoRead(text);
}

} // namespace

void VoiceMenu::Help()
{
    if (!m_ready || refuseWhileLoading())
        return;
    m_readable = false;
    m_reading = false;
    m_host.Open_Dlg();
    QString title;
    QString caption;
    if (m_menu == ReadingView && IsBrowser()) {
        title = kBrowserHelp;
        caption = title + kHelpSuffix;
    } else {
        title = CMenuData::instance().Get_MenuName(m_menu);
        caption = title + kMenuHelpSuffix;
    }
    m_dialogs.EditModeViewer(HelpMenu::global().Get_MenuHelp(title), caption, 0, true);
    m_host.Close_Dlg();
}

void VoiceMenu::Open_EditModeViewer()
{
    if (!m_ready || refuseWhileLoading() || !m_mdata)
        return;
    bool markSaved = true;
    if (m_menu == HeadlineList) {
        if (!m_news_s || m_article < 1)
            return;
        // The article is fetched and built without entering it; keys wait meanwhile.
        const FixedGuard busy(m_fixed);
        const MatchBudget::OnePage page;
        const SlowNotice notice(MenuTexts::kArticleLoading);
        const QString title = m_news_s->Get_Title(m_source, m_category, m_article);
        const QString text = m_news_s->Get_Contents(m_source, m_category, m_article, &markSaved);
        if (hasNothingToRead(text))
            return;
        // The article's page could not be had: there is nothing to show but the title.
        if (text.isEmpty()) {
            m_text = MenuTexts::downloadFailed(MenuTexts::kParseFailed);
            speak(m_text);
            return;
        }
        if (buildLines(title, text, m_news_s->Get_URL(m_source, m_category, m_article)) < 0)
            return;
        // Fetching it marked it read.
        if (m_article <= m_items.size() && m_items[m_article - 1].startsWith(ReadMarks::UnreadPrefix)) {
            m_items[m_article - 1].remove(0, ReadMarks::UnreadPrefix.size());
            m_host.Update_List();
        }
    } else if (m_menu != ReadingView) {
        return;
    }
    if (m_mdata->Get_MessageMaxNum() <= 0)
        return;
    m_reading = false;
    m_readable = false;
    m_host.Open_Dlg();
    // The viewer's layout ends every line with a line break of two characters the plain text has not.
    const qint32 line = std::max(m_mdata->Get_MessageCurrentNum(), 1);
    const qint32 caret = m_mdata->Get_CurrentLinePos() + 2 * (line - 1);
    m_dialogs.EditModeViewer(m_mdata->Get_OrgMessagesText(true), QString(), caret, false);
    m_host.Close_Dlg();
    // Fetching it marked it read: a mark that could not be kept is said once the viewer is closed.
    if (!markSaved) {
        m_text = marksNotSavedText(m_category, true);
        speak(m_text, true);
    }
}

void VoiceMenu::Change_ReadState()
{
    if (!m_ready || refuseWhileLoading() || !m_news_s)
        return;
    QString message;
    bool saved = true;
    if (m_menu == HeadlineList || m_menu == ReadingView) {
        if (m_article < 1)
            return;
        const bool read = m_news_s->IsRead(m_source, m_category, m_article) != 0;
        saved = m_news_s->Set_ReadState(m_source, m_category, m_article, !read);
        message = read ? kMarkedUnread : kMarkedRead;
        if (!saved)
            message = marksNotSavedText(m_category, !read);
        // Back shows the list kept when the article was opened: it must carry the new mark.
        if (m_menu == ReadingView)
            m_saved_list = m_news_s->Get_NewsList(m_source, m_category);
    } else if (m_menu == VoiceMenu::CategoryList) {
        if (m_category < 1)
            return;
        message = markCategory(m_category, saved);
    } else {
        return;
    }
    if (m_menu != ReadingView) {
        Set_Menu(m_menu);
        m_host.Update_List();
    }
    m_text = message;
    // Forced: nothing may cut short that the marks were not kept.
    speak(m_text, !saved);
}

QString VoiceMenu::markCategory(qint16 category, bool &saved)
{
    // Busy from the download to the last mark: a key meanwhile would change the category under it.
    const FixedGuard busy(m_fixed);
    if (m_news_s->Get_NewsNum(m_source, category) == 0) {
        const SlowNotice notice(MenuTexts::kListLoading);
        m_news_s->Make_NewsList(m_source, category);
    }
    const qint32 count = m_news_s->Get_NewsNum(m_source, category);
    bool unreadFound = false;
    for (qint32 i = count; i >= 1 && !unreadFound; --i)
        unreadFound = m_news_s->IsRead(m_source, category, i) == 0;
    m_text = unreadFound ? kMarkingRead : kMarkingUnread;
    speak(m_text);
    // One write of the marks at the end, not one for every article.
    for (qint32 i = 1; i <= count; ++i) {
        m_news_s->Set_ReadState(m_source, category, i, unreadFound, true);
        m_host.yieldToEvents();
    }
    saved = m_news_s->Save_ReadState(m_source, category);
    if (!saved)
        return marksNotSavedText(category, unreadFound);
    return unreadFound ? kCategoryRead : kCategoryUnread;
}

void VoiceMenu::Add_ScrapBook()
{
    if (!m_ready || refuseWhileLoading() || !m_news_s || !m_scrapbook)
        return;
    if (m_source < 1 || m_category < 1 || m_article < 1)
        return;
    QStringList row;
    bool markSaved = true;
    {
        // The text may be downloaded again.
        const FixedGuard busy(m_fixed);
        const SlowNotice notice(MenuTexts::kArticleLoading);
        row << m_news_s->Get_SourceName(m_source) << m_news_s->Get_CategoryName(m_source, m_category)
            << m_news_s->Get_Title(m_source, m_category, m_article)
            << m_news_s->Get_Contents(m_source, m_category, m_article, &markSaved);
    }
    if (row.last().compare(MenuTexts::kNoRead, Qt::CaseInsensitive) == 0)
        return;
    // An article whose page could not be had is not kept as an empty scrap.
    if (row.last().isEmpty()) {
        m_text = MenuTexts::downloadFailed(MenuTexts::kParseFailed);
        speak(m_text);
        return;
    }
    const bool added = m_scrapbook->Add(row);
    // There only in memory since a write failed: asked for again, it is written now.
    if (!added && !m_scrapbook->IsSaved())
        m_scrapbook->Save();
    const bool saved = m_scrapbook->IsSaved();
    const QString refused = m_scrapbook->refusalText();
    m_text = !saved ? (refused.isEmpty() ? MenuTexts::kScrapNotSaved : refused) : added ? kScrapped : kScrappedAlready;
    // Fetching the text from the list marked the article read.
    if (!markSaved)
        m_text += QStringLiteral("。") + marksNotSavedText(m_category, true);
    speak(m_text, !saved || !markSaved);
}
