#include "NewsFixture.h"

#include "sources/BookmarkList.h"
#include "sources/HelpMenu.h"
#include "sources/ReadMarks.h"

namespace {

class ViewerMarks : public NewsFixture
{
};

TEST_F(ViewerMarks, HelpShowsTheMenusOwnTextOrTheBrowsers)
{
    begin();
    walk({});
    const QString sources = CMenuData::instance().Get_MenuName(1);
    const QString help = HelpMenu::global().Get_MenuHelp(sources);
    ASSERT_FALSE(help.isEmpty());
    vm().Help();
    EXPECT_EQ(scripted.calls,
              QStringList{QStringLiteral("EditModeViewer %1メニューのヘルプ|0|auto|%2").arg(sources, help)});
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList{"Open_Dlg", "Close_Dlg"}));

    // While browsing, the browser's help; in an article, the reading view's.
    toArticle(1);
    vm().Do_ReadingAction(server.url("/page.html"), 1, false);
    ASSERT_TRUE(vm().IsBrowser());
    scripted.calls.clear();
    vm().Help();
    EXPECT_EQ(scripted.calls, QStringList{QStringLiteral("EditModeViewer WEBブラウザモードのヘルプ|0|auto|") +
                                          HelpMenu::global().Get_MenuHelp(QStringLiteral("WEBブラウザモード"))});
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_FALSE(vm().IsReading());
}

TEST_F(ViewerMarks, TheViewerShowsTheWholeTextWithTheCaretOnTheLineRead)
{
    begin();
    // From the headline list: the article under the cursor, not entered, then counted as read.
    toHeadlines();
    vm().Select_(2, true, true, false);
    ASSERT_TRUE(vm().Get_Item(2).startsWith(ReadMarks::UnreadPrefix));
    vm().Open_EditModeViewer();
    ASSERT_EQ(scripted.calls.size(), 1);
    EXPECT_TRUE(scripted.calls[0].startsWith(QStringLiteral("EditModeViewer |0|manual|")))
        << scripted.calls[0].toStdString();
    EXPECT_TRUE(scripted.calls[0].contains(QStringLiteral("二面の本文です。")));
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_FALSE(vm().IsMenuFixed());
    EXPECT_NE(vm().m_news_s->IsRead(1, 1, 2), 0);
    EXPECT_FALSE(vm().Get_Item(2).startsWith(ReadMarks::UnreadPrefix));

    // On line 10 of a page: the caret at that line's start in the viewer's layout.
    toArticle(1);
    vm().Do_ReadingAction(server.url("/page.html"), 1, false);
    vm().Stop_Read();
    vm().Select_(10, true, true, false);
    scripted.calls.clear();
    vm().Open_EditModeViewer();
    ASSERT_EQ(scripted.calls.size(), 1);
    const QString call = scripted.calls[0];
    const QStringList parts = call.mid(call.indexOf(u' ') + 1).split(u'|');
    const QString shown = call.section(u'|', 3);
    const qint32 caret = parts.value(1).toInt();
    EXPECT_EQ(shown, vm().m_mdata->Get_OrgMessagesText(true));
    // The layout moves a line's breaks to its end, as blanks.
    const QString tenth = QString(line(10)).remove(QStringLiteral("\r\n"));
    ASSERT_TRUE(tenth.contains(QStringLiteral("8行目")));
    EXPECT_TRUE(shown.mid(caret).startsWith(tenth)) << shown.mid(caret, 20).toStdString();
    EXPECT_TRUE(caret == 0 || shown.mid(caret - 2, 2) == QStringLiteral("\r\n"));

    // Elsewhere there is nothing to show.
    walk({});
    scripted.calls.clear();
    vm().Open_EditModeViewer();
    EXPECT_TRUE(scripted.calls.isEmpty());
}

TEST_F(ViewerMarks, ReadMarksSwitchForAnArticleAndForAWholeCategory)
{
    begin();
    toArticle(2);
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }), QStringList{"未読に変更"});
    EXPECT_EQ(vm().m_news_s->IsRead(1, 1, 2), 0);
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }), QStringList{"既読に変更"});
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }), QStringList{"未読に変更"});
    // Back shows the list with the mark just set.
    vm().GoBack();
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_TRUE(vm().Get_Item(2).startsWith(ReadMarks::UnreadPrefix)) << vm().Get_Item(2).toStdString();

    // The whole category, never downloaded yet: fetched first, then every article read, then
    // every one unread, busy all along with a yield per article.
    walk({1});
    vm().Select_(2, true, true, false);
    const qsizetype downloads = listDownloads();
    QList<bool> busy;
    host.onYield = [&] { busy << vm().IsMenuFixed(); };
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }),
              (QStringList{"既読に変更中", "指定カテゴリの全ての記事を既読にしました"}));
    EXPECT_EQ(listDownloads(), downloads + 1);
    EXPECT_EQ(busy, (QList<bool>{true, true}));
    EXPECT_NE(vm().m_news_s->IsRead(1, 2, 1), 0);
    EXPECT_NE(vm().m_news_s->IsRead(1, 2, 2), 0);
    // Written once at the end, and written all the same.
    const QString marks = ReadMarks::filePath(QStringLiteral("paper"), QStringLiteral("経済"));
    EXPECT_EQ(data.readFile(marks).count("\r\n"), 2);
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }),
              (QStringList{"未読に変更中", "指定カテゴリの全ての記事を未読にしました"}));
    EXPECT_EQ(vm().m_news_s->IsRead(1, 2, 1), 0);
    EXPECT_EQ(data.readFile(marks).count("\r\n"), 0);
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_FALSE(vm().IsMenuFixed());

    // The source list has no marks to switch.
    walk({});
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().Change_ReadState(); }), QStringList());
}

TEST_F(ViewerMarks, TheScrapbookKeepsAnArticleOnce)
{
    begin();
    toArticle(3);
    EXPECT_EQ(said([&] { vm().Add_ScrapBook(); }), QStringList{"スクラップブックに保存しました"});
    EXPECT_EQ(said([&] { vm().Add_ScrapBook(); }), QStringList{"その記事は既にスクラップされています"});
    BookmarkList book;
    book.InitInstance(data.filePath(QStringLiteral("scrapbook.list")), 4);
    ASSERT_EQ(book.Get_Num(), 1);
    EXPECT_EQ(book.Get_Params(1), (QStringList{"朝刊", "政治", "三面", "三面の本文です。"}));

    // An article with nothing to read, and the source list: silence, nothing kept.
    toHeadlines(2);
    vm().Select_(2, true, true, false);
    EXPECT_EQ(said([&] { vm().Add_ScrapBook(); }), QStringList());
    walk({});
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().Add_ScrapBook(); }), QStringList());
    book.InitInstance(data.filePath(QStringLiteral("scrapbook.list")), 4);
    EXPECT_EQ(book.Get_Num(), 1);
}

} // namespace
