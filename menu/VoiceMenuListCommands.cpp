#include "menu/VoiceMenu.h"

#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/LineType.h"

#include <algorithm>

// The commands that change the lists the user walks without leaving them: D deletes, the keypad's
// + and - move a bookmark, a double Enter bookmarks what the cursor is on, Ctrl+C and Ctrl+U copy.
// Each says its outcome; a list that could not be written keeps the change in memory, its file stays
// as it was, and the user hears what was not kept in place of the confirmation.

namespace {

const QString kCannotTrash = QStringLiteral("DLL形式のモジュールはゴミ箱へ移動できません");
const QString kTrashed = QStringLiteral("ゴミ箱へ移動しました");
const QString kNotTrashed = QStringLiteral("ゴミ箱へ移動できませんでした");
const QString kBookmarkDeleted = QStringLiteral("指定のブックマークを削除しました");
const QString kScrapDeleted = QStringLiteral("指定の記事を破棄しました");
const QString kNothingToDelete = QStringLiteral("ここでは削除できるものがありません");
const QString kFileDeleted = QStringLiteral("モジュールファイルを削除しました");
const QString kFileNotDeleted = QStringLiteral("モジュールファイルの削除に失敗しました");
const QString kToBottom = QStringLiteral("一番下に移動");
const QString kToTop = QStringLiteral("一番上に移動");
const QString kToPlace = QStringLiteral("番目に移動");
const QString kSourceAdded = QStringLiteral("指定のニュースソースをブックマークに登録しました");
const QString kSourceThere = QStringLiteral("そのニュースソースは既にブックマークにあります");
const QString kCategoryAdded = QStringLiteral("指定のカテゴリをブックマークに登録しました");
const QString kCategoryThere = QStringLiteral("そのカテゴリは既にブックマークにあります");
const QString kPageAdded = QStringLiteral("このページをブックマークに登録しました");
const QString kPageThere = QStringLiteral("このページは既にブックマークにあります");
const QString kCopied = QStringLiteral("クリップボードにコピーしました");
const QString kTitleUrlCopied = QStringLiteral("タイトル・URLをクリップボードにコピーしました");
const QString kUrlCopied = QStringLiteral("URLをクリップボードにコピーしました");
const QString kArticleCopied = QStringLiteral("記事タイトル・URLをクリップボードにコピーしました");
const QString kNotCopied = QStringLiteral("クリップボードにコピーできませんでした");
const QString kUntitled = QStringLiteral("タイトル無し");
const QString kLineBreak = QStringLiteral("\r\n");

bool isUntitled(const QString &title)
{
    return title.isEmpty() || title.compare(kUntitled, Qt::CaseInsensitive) == 0;
}

// A row of `store`'s width: `fields` first, the rest empty.
QStringList rowOf(const BookmarkList &store, QStringList fields)
{
    while (fields.size() < store.Get_ParamNum())
        fields.append(QString());
    return fields.mid(0, store.Get_ParamNum());
}

// Every row whose first field is `name` in any letter case, rows next to each other included. True
// when a row went.
bool removeRowsNamed(BookmarkList &store, const QString &name)
{
    bool removed = false;
    for (qint32 i = store.Get_Num(); i >= 1; --i) {
        if (store.Get_Param(i, 1).compare(name, Qt::CaseInsensitive) == 0) {
            store.Remove(i);
            removed = true;
        }
    }
    return removed;
}

} // namespace

BookmarkList *VoiceMenu::storeOf(qint16 menu) const
{
    switch (menu) {
    case VoiceMenu::CategoryBookmarkList:
        return m_bmlist.get();
    case VoiceMenu::SourceBookmarkList:
        return m_bmlist2.get();
    case VoiceMenu::Scrapbook:
        return m_scrapbook.get();
    case VoiceMenu::PageBookmarkList:
        return m_bbmlist.get();
    default:
        return nullptr;
    }
}

void VoiceMenu::placeCursor(qint32 item)
{
    m_cursor = std::clamp<qint32>(item, 0, qint32(m_items.size()));
    followCursor(row());
}

QString VoiceMenu::notSavedText(const BookmarkList *store) const
{
    if (!store || store->IsSaved())
        return QString();
    if (const QString refused = store->refusalText(); !refused.isEmpty())
        return refused;
    return store == m_scrapbook.get() ? MenuTexts::kScrapbookNotSaved : MenuTexts::kBookmarksNotSaved;
}

QString VoiceMenu::marksNotSavedText(qint16 category, bool toRead) const
{
    const QString refused = m_news_s ? m_news_s->readMarksRefusal(m_source, category) : QString();
    if (!refused.isEmpty())
        return refused;
    return toRead ? MenuTexts::kReadNotSaved : MenuTexts::kUnreadNotSaved;
}

void VoiceMenu::speakOutcome(const QString &text, const BookmarkList *store)
{
    const QString failed = notSavedText(store);
    m_text = failed.isEmpty() ? text : failed;
    // Forced: nothing may cut short that a change was not kept.
    speak(m_text, !failed.isEmpty());
}

void VoiceMenu::Delete()
{
    if (!m_ready || refuseWhileLoading())
        return;
    // An article on view (a scrap's among them) has no line that D could delete; the user hears so
    // rather than nothing.
    if (m_menu == ReadingView) {
        speak(kNothingToDelete);
        return;
    }
    if (m_cursor == 0)
        return;
    if (m_menu != FindResults) {
        deleteHere();
        return;
    }
    static const QList<qint16> searchable{
        VoiceMenu::SourceList, VoiceMenu::CategoryBookmarkList, VoiceMenu::SourceBookmarkList, VoiceMenu::Scrapbook,
        VoiceMenu::TrashList,  VoiceMenu::PageBookmarkList,     VoiceMenu::CategoryList};
    if (!searchable.contains(m_find_menu))
        return;
    // The searched menu comes back without a pop: the next Back shows it once more, as it was
    // before the find.
    const QString hitText = Get_Item(m_cursor);
    const qint32 hit = m_find_hits.value(m_cursor - 1);
    m_menu = m_find_menu;
    buildMenu();
    if (!placeOnHit(hit, hitText))
        return;
    deleteHere();
    if (m_depth > 0 && m_stack_menu.value(m_depth - 1) == m_menu)
        m_stack_cursor[m_depth - 1] = std::min(m_stack_cursor[m_depth - 1], qint32(m_items.size()));
}

void VoiceMenu::deleteHere()
{
    switch (m_menu) {
    case VoiceMenu::SourceList:
        deleteSource();
        break;
    case VoiceMenu::CategoryList:
        deleteCategory();
        break;
    case VoiceMenu::TrashList:
        deleteTrashed();
        break;
    default:
        if (BookmarkList *store = storeOf(m_menu))
            deleteRow(*store);
        break;
    }
}

void VoiceMenu::deleteSource()
{
    if (!m_news_s || !m_news_s->Go_Trash(qint16(m_cursor))) {
        // A plug-in has no file to move; a rule file that would not move (a read-only folder) stays
        // where it was, and the user hears that it did.
        const bool ruleFile = m_news_s && m_news_s->IsParam(qint16(m_cursor));
        m_text = ruleFile ? kNotTrashed : kCannotTrash;
        speak(m_text, ruleFile);
        return;
    }
    // Still the trashed source's name: the sources are loaded again only below.
    const QString name = m_news_s->Get_SourceName(qint16(m_cursor));
    QString failed;
    for (BookmarkList *store : {m_bmlist.get(), m_bmlist2.get()}) {
        if (store && removeRowsNamed(*store, name) && failed.isEmpty())
            failed = notSavedText(store);
    }
    afterTrashing(m_cursor == m_items.size());
    speakTrashed(failed);
}

void VoiceMenu::speakTrashed(const QString &failed)
{
    // The file did go to the trash; only the bookmarks that named it were not kept.
    m_text = failed.isEmpty() ? kTrashed : kTrashed + QStringLiteral("。") + failed;
    speak(m_text, !failed.isEmpty());
}

void VoiceMenu::deleteCategory()
{
    if (!m_news_s || !m_news_s->Go_Trash_fromCategory(m_source, qint16(m_cursor))) {
        // Only the feed source moves a category to the trash; the others say nothing. A feed file
        // that would not move stays where it was, and the user hears that it did.
        m_text = isFeedSource(m_source) ? kNotTrashed : QString();
        if (!m_text.isEmpty())
            speak(m_text, true);
        return;
    }
    QString failed;
    if (m_bmlist) {
        const QStringList bookmark = rowOf(
            *m_bmlist, {m_news_s->Get_SourceName(m_source), m_news_s->Get_CategoryName(m_source, qint16(m_cursor))});
        if (const qint32 found = m_bmlist->Exist(bookmark, 2)) {
            m_bmlist->Remove(found);
            failed = notSavedText(m_bmlist.get());
        }
    }
    afterTrashing(m_cursor == m_items.size());
    speakTrashed(failed);
}

void VoiceMenu::afterTrashing(bool cursorWasLast)
{
    const qint32 cursor = cursorWasLast ? m_cursor - 1 : m_cursor;
    Init_NewsSource();
    Set_Menu(m_menu);
    placeCursor(cursor);
    m_host.Update_List();
    m_host.Update_Tree();
}

void VoiceMenu::deleteRow(BookmarkList &store)
{
    store.Remove(m_cursor);
    if (const MenuRow::BuildHook build = row().build)
        build(*this);
    placeCursor(std::min(m_cursor, qint32(m_items.size())));
    m_host.Update_List();
    speakOutcome(m_menu == VoiceMenu::Scrapbook ? kScrapDeleted : kBookmarkDeleted, &store);
}

void VoiceMenu::deleteTrashed()
{
    // The file must really be gone before the user hears so.
    const bool removed = m_news_s && m_news_s->Remove_FromTrash(m_cursor);
    const qint32 cursor = removed && m_cursor == m_items.size() ? m_cursor - 1 : m_cursor;
    Set_Menu(m_menu);
    placeCursor(cursor);
    m_host.Update_List();
    m_text = removed ? kFileDeleted : kFileNotDeleted;
    speak(m_text);
}

bool VoiceMenu::Move_BM(qint32 move)
{
    if (!m_ready || refuseWhileLoading() || m_cursor == 0)
        return false;
    BookmarkList *store = storeOf(m_menu);
    const qint32 count = qint32(m_items.size());
    if (!store || store->Get_Num() != count || m_cursor > count)
        return false;
    if (move == 0 || (m_cursor == 1 && move < 0) || (m_cursor == count && move > 0))
        return false;

    qint64 target = qint64(m_cursor) + move;
    QString text;
    if (target > count) {
        target = count;
        text = kToBottom;
    } else if (target < 1) {
        target = 1;
        text = kToTop;
    } else {
        text = QString::number(target) + kToPlace;
    }
    store->Move(m_cursor, qint32(target));
    // Each item is its record's text: it moves as its record did, and the rest of a long list is not
    // made again.
    m_items.move(m_cursor - 1, qint32(target) - 1);
    placeCursor(qint32(target));
    speakOutcome(text, store);
    return true;
}

void VoiceMenu::Special()
{
    if (!m_ready || refuseWhileLoading() || (!IsBrowser() && m_cursor == 0))
        return;
    // A hit stands for its item in the list it was found in.
    if (m_menu == FindResults && (m_cursor == 0 || !backToHit(m_cursor)))
        return;

    switch (m_menu) {
    case VoiceMenu::SourceList:
        if (!m_news_s || !m_bmlist2 || m_cursor == 0)
            return;
        bookmarkTo(*m_bmlist2, {m_news_s->Get_SourceName(qint16(m_cursor))}, kSourceAdded, kSourceThere);
        return;
    case VoiceMenu::CategoryList: {
        if (!m_news_s || !m_bmlist || m_cursor == 0)
            return;
        bookmarkTo(*m_bmlist,
                   {m_news_s->Get_SourceName(m_source), m_news_s->Get_CategoryName(m_source, qint16(m_cursor))},
                   kCategoryAdded, kCategoryThere);
        return;
    }
    case ReadingView:
        if (IsBrowser() && m_bbmlist) {
            // A page without a title is kept under its address.
            QString title = m_browser->Get_Title();
            const QString url = m_browser->Get_URL();
            if (isUntitled(title))
                title = url;
            bookmarkTo(*m_bbmlist, {title, url}, kPageAdded, kPageThere);
        } else {
            speak(m_text);
        }
        return;
    default:
        m_text.clear();
        return;
    }
}

void VoiceMenu::bookmarkTo(BookmarkList &store, const QStringList &fields, const QString &added, const QString &there)
{
    if (store.Add(rowOf(store, fields))) {
        speakOutcome(added, &store);
        return;
    }
    // There only in memory since a write failed: asked for again, it is written now.
    if (!store.IsSaved())
        store.Save();
    speakOutcome(there, &store);
}

void VoiceMenu::copyOut(const QString &text)
{
    const bool copied = m_services.copyText && m_services.copyText(text);
    m_text = copied ? m_text : kNotCopied;
    speak(m_text);
}

void VoiceMenu::Clip()
{
    if (!m_ready || refuseWhileLoading() || m_cursor == 0)
        return;
    QString text = Get_Item(m_cursor);
    if (m_menu == ReadingView && m_mdata) {
        qint32 current = -1;
        if (LineType::isActionLine(m_mdata->Get_LineType(m_mdata->Get_Index()))) {
            text = m_mdata->Get_ReadMessage(current);
            text = text.remove(kLineBreak).trimmed();
        } else {
            text = m_mdata->Get_OrgMessage(current);
        }
    }
    m_text = kCopied;
    copyOut(text);
}

void VoiceMenu::Clip_TitleURL()
{
    if (!m_ready || refuseWhileLoading())
        return;
    if (IsBrowser()) {
        const QString title = m_browser->Get_Title();
        const QString url = m_browser->Get_URL();
        if (isUntitled(title)) {
            m_text = kUrlCopied;
            copyOut(url);
        } else {
            m_text = kTitleUrlCopied;
            copyOut(title + kLineBreak + url);
        }
    } else if (m_article > 0 && m_news_s) {
        m_text = kArticleCopied;
        copyOut(m_news_s->Get_Title(m_source, m_category, m_article) + kLineBreak +
                m_news_s->Get_URL(m_source, m_category, m_article));
    }
}
