#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/RunTrace.h"
#include "core/SettingsIndex.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "menu/SlowNotice.h"
#include "platform/RegExp.h"
#include "platform/ScanNotice.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"

#include <QFileInfo>

// The road to an article: news sources, their categories, a category's headlines with their unread
// marks, and the two bookmark lists that lead straight onto the road.

namespace {

using MenuTexts::isOn;
using MenuTexts::kListFailed;
using MenuTexts::kParseFailed;
using MenuTexts::kTooLong;

const QString kCategoriesFailed = QStringLiteral("カテゴリリストのダウンロードに失敗しました");
const QString kCategoriesLoading = QStringLiteral("カテゴリリストをダウンロード中です");
const QString kUnreadMark = QStringLiteral("^\\[未読\\]");

// Whether the source's categories are at hand, finding them first when the source looks for them on
// the web. Busy meanwhile, so a key stops the download (Esc) and nothing else; after a moment the
// user hears that the list is coming. A rule-file source without categories could not get them: it
// is asked again only when the user asks again.
bool categoriesAtHand(CNewsSource &news, qint16 source, bool &fixed)
{
    const FixedGuard busy(fixed);
    const SlowNotice notice(kCategoriesLoading, [](const QString &text) { GlobalDef::Speak(text, false, 0); });
    return news.Get_CategoryNum(source, QString()) > 0 || !news.IsParam(source);
}

} // namespace

// A rule or feed file that could not be read is said where its source or category would be listed.
void VoiceMenu::buildSources(VoiceMenu &m)
{
    m.m_items = m.m_news_s ? m.m_news_s->Get_SourceList() : QStringList();
    if (m.m_news_s)
        m.noteUnreadFiles(m.m_news_s->unloadedNotice());
}

void VoiceMenu::buildCategories(VoiceMenu &m)
{
    m.m_items = m.m_news_s ? m.m_news_s->Get_CategoryNames(m.m_source) : QStringList();
    if (m.m_news_s)
        m.noteUnreadFiles(m.m_news_s->unreadableNotice(m.m_source));
}

void VoiceMenu::noteUnreadFiles(const QString &notice)
{
    if (!notice.isEmpty())
        m_extra = CStringTable::instance().Get_(CaptionIndex::PartJoin) + notice;
}

void VoiceMenu::buildHeadlines(VoiceMenu &m)
{
    if (m.m_use_saved) {
        // Back from an article: the list as it was, without asking the plug-in again.
        m.m_use_saved = false;
        m.m_items = m.m_saved_list;
    } else {
        bool failed = false;
        m.m_items = m.m_news_s ? m.m_news_s->Get_NewsList(m.m_source, m.m_category, &failed) : QStringList();
        // A list made only now whose download was stopped or failed is no empty list: it is said so.
        if (failed)
            m.m_text = kListFailed + CStringTable::instance().Get_(CaptionIndex::PartJoin) + m.m_text;
    }
    if (!m.m_news_s || m.m_news_s->Get_Option(m.m_source, 2) == QLatin1String("1"))
        return;
    m.m_extra = QStringLiteral("(未読") + QString::number(m.m_news_s->Get_UnReadNewsNum(m.m_source, m.m_category)) +
                QStringLiteral("件)");
}

EntryEnd VoiceMenu::enterSource(VoiceMenu &m, qint32 k, bool, bool)
{
    m.m_source = qint16(k);
    if (m.m_news_s && !categoriesAtHand(*m.m_news_s, m.m_source, m.m_fixed)) {
        m.m_text = MenuTexts::downloadFailed(kCategoriesFailed);
        return EntryEnd::Common;
    }
    m.Set_Menu(CategoryList);
    return EntryEnd::Common;
}

EntryEnd VoiceMenu::enterCategory(VoiceMenu &m, qint32 k, bool jump, bool)
{
    m.m_category = qint16(k);
    if (!m.makeNewsList(m.m_source, m.m_category)) {
        m.m_text = MenuTexts::downloadFailed(kListFailed);
        return EntryEnd::Common;
    }
    m.Set_Menu(HeadlineList);
    // Continuous reading moves to the article it found by itself.
    if (!jump)
        m.jumpToFirstUnread();
    m.noteIncompleteList();
    return EntryEnd::Common;
}

void VoiceMenu::jumpToFirstUnread()
{
    if (!isOn(SettingsIndex::JumpToFirstUnread) || !m_news_s || !m_services.nextUnread)
        return;
    const qint32 n = m_services.nextUnread(*m_news_s, m_source, m_category, 0, false);
    if (n < 1)
        return;
    // Title, unread count and the first unread headline in one utterance.
    const QString heading = m_text + m_extra + CStringTable::instance().Get_(CaptionIndex::PartJoin);
    m_extra.clear();
    Select_(n, true, true, false);
    m_text = heading + m_text;
}

EntryEnd VoiceMenu::enterHeadline(VoiceMenu &m, qint32 k, bool jump, bool)
{
    if (!m.m_news_s)
        return EntryEnd::Common;
    // Busy from before the download of the text: a key meanwhile would move the menu from under it.
    const FixedGuard busy(m.m_fixed);
    if (k >= 1 && k <= m.m_items.size()) {
        m.m_regexp->Pattern = kUnreadMark;
        m.m_items[k - 1] = m.m_regexp->Replace(m.m_items[k - 1], QString());
    }
    m.m_saved_list = m.m_items;
    bool markSaved = true;
    // Work on the page cut short, by the source or while its lines are made, is said before the article.
    const quint64 cutShort = ScanNotice::count();
    const QString text = m.m_news_s->Get_Contents(m.m_source, m.m_category, k, &markSaved);
    m.m_article = k;
    // Opening it marked the article read: a mark that could not be kept is said first, whatever follows.
    const QString markNote = markSaved ? QString() : m.marksNotSavedText(m.m_category, true) + QStringLiteral("。");
    m.m_force_text = !markSaved;

    if (MenuTexts::isNoRead(text)) {
        // Nothing to read: the list again, fresh, and only its unread count is heard.
        GlobalDef::Stop_Speak();
        m.Set_Menu(HeadlineList);
        m.m_host.Update_List();
        m.m_text = markNote;
        return EntryEnd::Common;
    }

    // A source answers nothing when the article's page could not be had: an error page or a stopped
    // download is no article, and the list stays.
    if (text.isEmpty()) {
        m.m_text = markNote + MenuTexts::downloadFailed(kParseFailed);
        // A count left from building the list (continuous reading) is no part of the failure.
        m.m_extra.clear();
        return EntryEnd::Common;
    }

    const QString header = (isOn(SettingsIndex::NumberAsHeader) && m.IsAllRead())
                               ? QString::number(m.m_article)
                               : m.m_news_s->Get_Title(m.m_source, m.m_category, m.m_article);
    const qint16 built = m.buildLines(header, text, m.m_news_s->Get_URL(m.m_source, m.m_category, m.m_article));
    const bool incomplete = ScanNotice::count() != cutShort;
    if (built < 0) {
        m.m_text = markNote + kParseFailed;
        return EntryEnd::Common;
    }
    m.Set_Menu(ReadingView);
    // The file the source was made from tells its kind: a plug-in, or a rule file by its extension.
    RunTrace::note("article", QFileInfo(m.m_news_s->Get_ModulePath(m.m_source)).fileName());
    m.m_readable = true;
    m.m_prefix.prepend(markNote);
    if (built == 1)
        m.m_prefix += kTooLong;
    if (incomplete)
        m.m_prefix += MenuTexts::kArticleIncomplete;
    if (!m.m_prefix.isEmpty()) {
        m.m_text = m.m_prefix + m.m_text;
        m.m_prefix.clear();
    }
    // Opened by hand, reading starts after the title line; opened by a jump, with the title.
    if (!jump) {
        m.m_mdata->Set_Index(1);
        m.m_cursor = m.m_mdata->Get_MessageCurrentNum();
    }
    m.m_reading = true;
    return EntryEnd::Common;
}

qint16 VoiceMenu::buildLines(const QString &header, const QString &text, const QString &address)
{
    m_host.setProgressMute(true);
    const qint16 built = m_mdata->InitInstance(header, text, address, true);
    m_host.setProgressMute(false);
    return built;
}

void VoiceMenu::buildCategoryBookmarks(VoiceMenu &m)
{
    m.m_items = m.m_bmlist ? m.m_bmlist->Get_Items(2) : QStringList();
}

void VoiceMenu::buildSourceBookmarks(VoiceMenu &m)
{
    m.m_items = m.m_bmlist2 ? m.m_bmlist2->Get_Items(1) : QStringList();
}

EntryEnd VoiceMenu::enterCategoryBookmark(VoiceMenu &m, qint32 k, bool jump, bool)
{
    if (!m.m_news_s || !m.m_bmlist)
        return EntryEnd::Common;
    const QString sourceName = m.m_bmlist->Get_Param(k, 1);
    const QString categoryName = m.m_bmlist->Get_Param(k, 2);
    if (jump && m.IsAllRead() && m.m_allread_source > 0 && m.m_allread_category > 0) {
        // Continuous reading opens the category its search found and announced (the first of a
        // name two sources share), not another one of the same name.
        m.m_source = m.m_allread_source;
        m.m_category = m.m_allread_category;
        if (m.makeNewsList(m.m_source, m.m_category))
            m.Set_Menu(HeadlineList);
        if (m.m_menu != HeadlineList)
            m.m_text = MenuTexts::downloadFailed(kListFailed);
        else
            m.noteIncompleteList();
        return EntryEnd::Common;
    }
    // Every match is tried; a later one builds the headline list again in place.
    for (int i = 1; i <= m.m_news_s->Get_Num(); ++i) {
        if (!MenuTexts::sameName(m.m_news_s->Get_SourceName(i), sourceName))
            continue;
        const qint16 count = m.m_news_s->Get_CategoryNum(i, QString());
        for (int j = 1; j <= count; ++j) {
            if (!MenuTexts::sameName(m.m_news_s->Get_CategoryName(i, j), categoryName))
                continue;
            m.m_source = i;
            m.m_category = j;
            if (m.makeNewsList(i, j))
                m.Set_Menu(HeadlineList);
        }
    }
    if (m.m_menu != HeadlineList) {
        m.m_text = MenuTexts::downloadFailed(kListFailed);
        return EntryEnd::Common;
    }
    m.jumpToFirstUnread();
    m.noteIncompleteList();
    return EntryEnd::Common;
}

EntryEnd VoiceMenu::enterSourceBookmark(VoiceMenu &m, qint32 k, bool, bool)
{
    if (!m.m_news_s || !m.m_bmlist2)
        return EntryEnd::Common;
    const QString sourceName = m.m_bmlist2->Get_Param(k, 1);
    for (int i = 1; i <= m.m_news_s->Get_Num(); ++i) {
        if (!MenuTexts::sameName(m.m_news_s->Get_SourceName(i), sourceName))
            continue;
        m.m_source = i;
        if (categoriesAtHand(*m.m_news_s, i, m.m_fixed))
            m.Set_Menu(CategoryList);
    }
    if (m.m_menu != CategoryList)
        m.m_text = MenuTexts::downloadFailed(kCategoriesFailed);
    return EntryEnd::Common;
}
