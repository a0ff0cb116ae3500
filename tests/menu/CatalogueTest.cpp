#include "MenuFixture.h"

#include "core/GlobalState.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "webtext/CMessageData.h"

#include <QFile>

namespace {

const char *const kPaper = "[NewsSource]\nSourceName=朝刊\n"
                           "Category=政治\n"
                           "Item=首相会見|http://127.0.0.1/p1|首相が会見した。\n"
                           "Category=経済\n"
                           "Item=株価|http://127.0.0.1/p2|株価が上がった。\n";

// The lists beside the road: bookmarks, the scrapbook, the trash and help, each built from its store
// and answering Enter.
class CatalogueTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        data.writeFile(QStringLiteral("param/ns_paper.param"), kPaper);
        // The rows the user saved earlier; the second bookmark names a source that is gone.
        data.writeFile(QStringLiteral("bookmark.list"), "朝刊,経済,\r\n夕刊,政治,\r\n");
        data.writeFile(QStringLiteral("nbookmark.list"), "朝刊,\r\n夕刊,\r\n");
        data.writeFile(QStringLiteral("scrapbook.list"),
                       "朝刊,政治,古い記事,記事の一文目。<a href=\"http://127.0.0.1/x\">元記事</a>\r\n");
        startQuietly();
    }
};

TEST_F(CatalogueTest, BookmarksLeadOntoTheRoadOrSayWhyNot)
{
    EXPECT_EQ(choose(2), (QStringList{"2 カテゴリブックマーク", "カテゴリブックマークメニューです"}));
    EXPECT_EQ(vm().Get_MenuNo(), 2);
    EXPECT_EQ(vm().Get_Item(1), "朝刊 経済");

    // A bookmarked category opens its headline list with the first unread article chosen.
    const QStringList opened = choose(1);
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_TRUE(opened.last().startsWith("記事一覧メニューです(未読1件)"));
    EXPECT_TRUE(opened.last().endsWith("1 [未読]株価"));
    EXPECT_EQ(vm().Get_SourceIdx(), 1);
    EXPECT_EQ(vm().Get_CategoryIdx(), 2);

    vm().GoBack();
    EXPECT_EQ(choose(2).last(), "記事リストのダウンロードに失敗しました");
    EXPECT_EQ(vm().Get_MenuNo(), 2);

    // Source bookmarks: the categories, or the failure for a source that is gone.
    vm().GoMain();
    choose(3);
    EXPECT_EQ(choose(2).last(), "カテゴリリストのダウンロードに失敗しました");
    EXPECT_EQ(choose(1).last(), "カテゴリメニューです");
    EXPECT_EQ(vm().Get_Item(2), "経済");

    // Deleting a category bookmark: the list shrinks and nothing is selected.
    vm().GoMain();
    vm().Select_(5, true, true, false);
    vm().Entry(false, true);
    ASSERT_EQ(vm().Get_MenuNo(), 5);
    EXPECT_EQ(choose(16).last(), "カテゴリブックマークの削除メニューです");
    EXPECT_EQ(choose(1).last(), "指定のブックマークを削除しました。");
    EXPECT_EQ(vm().Get_Index(), 0);
    EXPECT_EQ(vm().Get_ItemNum(), 1);
    EXPECT_EQ(vm().Get_Item(1), "夕刊 政治");
    EXPECT_EQ(vm().m_bmlist->Get_Num(), 1);
}

TEST_F(CatalogueTest, AScrapOpensAsAPageReadFromItsTitle)
{
    EXPECT_EQ(choose(4), (QStringList{"4 スクラップブック", "スクラップブックメニューです"}));
    EXPECT_EQ(vm().Get_Item(1), "朝刊 政治 古い記事");
    const QStringList opened = choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(opened.last(),
              "このページは" + QString::number(vm().m_mdata->Get_MessageMaxNum()) + "文、リンク数1です。");
    EXPECT_EQ(vm().Get_Index(), 0);
    EXPECT_TRUE(vm().IsReading());
    // D finds nothing to delete in the article, and says so; the scrap stays.
    forget();
    vm().Delete();
    EXPECT_EQ(spoken(), QStringList{"ここでは削除できるものがありません"});
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_TRUE(data.readFile("scrapbook.list").contains("古い記事"));
    // The first step reads the title.
    forget();
    EXPECT_TRUE(vm().Read_Message());
    ASSERT_EQ(spoken().size(), 1);
    EXPECT_TRUE(spoken().first().contains("古い記事"));
    // Back with reading on stops it; again leaves for the scrapbook.
    vm().GoBack();
    vm().GoBack();
    EXPECT_EQ(vm().Get_MenuNo(), 4);
}

TEST_F(CatalogueTest, RestoringFromTheTrashReloadsTheSources)
{
    data.writeFile(QStringLiteral("param/trash/ns_evening.param"), "[NewsSource]\nSourceName=夕刊\nCategory=社会\n");
    vm().Select_(5, true, true, false);
    vm().Entry(false, true);
    EXPECT_EQ(choose(14).last(), "ゴミ箱メニューです");
    EXPECT_EQ(vm().Get_Item(1), "夕刊");
    host.calls.clear();
    EXPECT_EQ(choose(1).last(), "ゴミ箱から戻しました");
    EXPECT_EQ(vm().Get_MenuNo(), 22);
    EXPECT_EQ(vm().Get_ItemNum(), 0);
    EXPECT_EQ(vm().m_news_s->Get_SourceList(), (QStringList{"夕刊", "朝刊"}));
    EXPECT_EQ(host.calls, (QStringList{"Init_Tree", "Update_List", "Update_Tree"}));
    EXPECT_TRUE(QFile::exists(data.filePath("param/ns_evening.param")));

    // The file is gone from the trash: restoring the same number again fails.
    VoiceMenuProbe::items(vm()) = QStringList{"夕刊"};
    EXPECT_EQ(choose(1).last(), "ゴミ箱から戻せませんでした");
}

TEST_F(CatalogueTest, HelpTopicsItemsAndTheViewer)
{
    EXPECT_EQ(choose(6).last(), "ヘルプメニューです");
    ASSERT_GT(vm().Get_ItemNum(), 0);
    const QString topic = vm().Get_Item(1);
    EXPECT_EQ(choose(1).last(), "ヘルプ：" + topic);
    EXPECT_EQ(vm().Get_MenuNo(), 68);
    ASSERT_GT(vm().Get_ItemNum(), 0);
    host.calls.clear();
    // The viewer speaks for itself; the voice menu says nothing more after the readout.
    EXPECT_EQ(choose(1), QStringList{"1 " + vm().Get_Item(1)});
    EXPECT_EQ(host.calls, (QStringList{"Open_Dlg", "Close_Dlg"}));
    EXPECT_EQ(vm().Get_MenuNo(), 68);

    VoiceMenuProbe::Set_Menu(vm(), 69);
    EXPECT_TRUE(vm().IsHelpReading());
    EXPECT_FALSE(vm().Get_Text().isEmpty());
}

TEST_F(CatalogueTest, TheFullReadoutOfTheCurrentItem)
{
    vm().Select_(4, true, true, false);
    EXPECT_EQ(said([&] { vm().Read_AllInfo(); }), QStringList{"4 スクラップブック"});
    VoiceMenuProbe::Set_Menu(vm(), 25);
    vm().Select_(3, true, true, false);
    EXPECT_EQ(said([&] { vm().Read_AllInfo(); }), QStringList{vm().Get_Item(3)});

    // In an article: a plain line by its number, a link line by its address.
    vm().GoMain();
    choose(4);
    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    qint32 link = 0, plain = 0;
    for (qint32 i = 1; i <= vm().m_mdata->Get_MessageMaxNum(); ++i) {
        if (vm().m_mdata->Get_LineType(i) == 1)
            link = i;
        else if (plain == 0 && !vm().Get_Item(i).trimmed().isEmpty())
            plain = i;
    }
    ASSERT_GT(link, 0);
    ASSERT_GT(plain, 0);
    vm().Select_(plain, true, true, false);
    EXPECT_EQ(said([&] { vm().Read_AllInfo(); }),
              QStringList{QString::number(vm().Get_Index()) + "文目" + vm().Get_Item(vm().Get_Index())});
    vm().Select_(link, true, true, false);
    EXPECT_EQ(said([&] { vm().Read_AllInfo(); }), QStringList{"http://127.0.0.1/x"});
    EXPECT_EQ(GlobalState::instance().CurLineType, 1);
}

} // namespace
