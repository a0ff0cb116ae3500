#include "MenuFixture.h"

#include "core/GlobalState.h"

namespace {

using Stack = QList<QPair<qint16, qint32>>;

class StackTest : public MenuFixture
{
protected:
    void SetUp() override { startQuietly(); }
};

TEST_F(StackTest, EnteringThroughTheSettingsAndBackAgain)
{
    EXPECT_EQ(choose(5), (QStringList{"5 設定", "設定メニューです"}));
    EXPECT_EQ(choose(1), (QStringList{"1 日本語音声の設定",
                                      "日本語音声メニューです、現在の設定は「音量10」、「速度5」、「高さ5」、です。"}));
    EXPECT_EQ(choose(1), (QStringList{"1 音量", "日本語音声の音量メニューです、現在の設定は「音量10」です"}));
    EXPECT_EQ(vm().Get_MenuNo(), 25);
    EXPECT_EQ(vm().Get_Index(), 10);
    EXPECT_EQ(VoiceMenuProbe::stack(vm()), (Stack{{0, 5}, {5, 1}, {9, 1}}));

    // Building the current menu again does not grow the stack; a settings menu's cursor goes back to
    // the stored value.
    vm().Select_(3, true, true, false);
    VoiceMenuProbe::Set_Menu(vm(), 25);
    EXPECT_EQ(VoiceMenuProbe::stack(vm()), (Stack{{0, 5}, {5, 1}, {9, 1}}));
    EXPECT_EQ(vm().Get_Index(), 10);

    // Back says the title of the menu reached without its extra text; the cursor is where it was.
    VoiceMenuProbe::extra(vm()) = QStringLiteral("、現在の設定は「音量3」です");
    EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{"日本語音声メニューです"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{"設定メニューです"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{"メインメニューです"});
    EXPECT_EQ(vm().Get_Index(), 5);
    EXPECT_TRUE(VoiceMenuProbe::stack(vm()).isEmpty());

    // Back in the main menu says its title again and changes nothing.
    EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{"メインメニューです"});
    EXPECT_EQ(vm().Get_MenuNo(), 0);
    EXPECT_EQ(vm().Get_Index(), 5);
}

TEST_F(StackTest, TheMainMenuFromDeepInsideKeepsItsFirstCursor)
{
    choose(5);
    choose(4);
    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 39);

    EXPECT_EQ(said([&] { vm().GoMain(); }), QStringList{"メインメニューです"});
    EXPECT_EQ(vm().Get_Index(), 5);
    EXPECT_TRUE(VoiceMenuProbe::stack(vm()).isEmpty());

    // A direct jump enters the main menu first: one Back from its target reaches the main menu.
    choose(5);
    choose(16);
    VoiceMenuProbe::Set_Menu(vm(), 0);
    VoiceMenuProbe::Set_Menu(vm(), 1);
    EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{"メインメニューです"});
    EXPECT_EQ(vm().Get_Index(), 5);
}

TEST_F(StackTest, BuildingAMenuOnTheRoadForgetsTheLevelsBelowIt)
{
    struct Case {
        qint16 menu;
        qint16 source, category;
        qint32 article;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 3, 0, 0},  {2, 3, 0, 0},  {3, 3, 0, 0},
                          {4, 3, 0, 0}, {62, 3, 0, 0}, {64, 3, 4, 0}, {65, 3, 4, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        VoiceMenuProbe::setRoad(vm(), 3, 4, 5);
        VoiceMenuProbe::Set_Menu(vm(), c.menu);
        EXPECT_EQ(VoiceMenuProbe::source(vm()), c.source);
        EXPECT_EQ(VoiceMenuProbe::category(vm()), c.category);
        EXPECT_EQ(VoiceMenuProbe::article(vm()), c.article);
    }
}

TEST_F(StackTest, EveryBuildPutsTheLineKindBackAndTheTitleInFront)
{
    GlobalState::instance().CurLineType = 101;
    VoiceMenuProbe::extra(vm()) = QStringLiteral("left over");
    VoiceMenuProbe::Set_Menu(vm(), 17);
    EXPECT_EQ(GlobalState::instance().CurLineType, 0);
    EXPECT_EQ(vm().Get_Text(), "その他メニューです");
    EXPECT_TRUE(VoiceMenuProbe::extra(vm()).isEmpty());
    EXPECT_EQ(vm().Get_ItemNum(), 7);
    EXPECT_EQ(vm().Get_Item(7), "イメージマップ");
    EXPECT_EQ(vm().Get_Item(8), "");
    EXPECT_EQ(vm().Get_Item(0), "");

    // The find results and a help text keep the items that were current.
    for (qint16 kept : {67, 69}) {
        VoiceMenuProbe::items(vm()) = QStringList{"hit"};
        VoiceMenuProbe::Set_Menu(vm(), kept);
        EXPECT_EQ(vm().Get_ItemNum(), 1) << kept;
    }
}

TEST_F(StackTest, LeavingTheReadingViewEmptiesTheProgressBar)
{
    VoiceMenuProbe::Set_Menu(vm(), 66);
    EXPECT_FALSE(host.calls.contains("progress 0"));
    VoiceMenuProbe::Set_Menu(vm(), 66);
    EXPECT_FALSE(host.calls.contains("progress 0"));
    vm().GoBack();
    EXPECT_EQ(host.calls.count("progress 0"), 1);
    EXPECT_EQ(vm().Get_MenuNo(), 0);
}

TEST_F(StackTest, HelpReadingEndsByGoingBackFromTheHelpText)
{
    VoiceMenuProbe::Set_Menu(vm(), 68);
    VoiceMenuProbe::Set_Menu(vm(), 69);
    vm().Stop_HelpRead();
    EXPECT_EQ(vm().Get_MenuNo(), 68);
    EXPECT_EQ(host.calls.count("Update_List"), 1);
    EXPECT_FALSE(vm().IsHelpReading());

    // Elsewhere it only clears the flag.
    vm().Stop_HelpRead();
    EXPECT_EQ(vm().Get_MenuNo(), 68);
    EXPECT_EQ(host.calls.count("Update_List"), 1);
}

TEST_F(StackTest, AnEndlessRunOfPushesKeepsTheMainMenuAtTheBottom)
{
    vm().Select_(5, true, true, false);
    for (int i = 0; i < 3000; ++i)
        VoiceMenuProbe::Set_Menu(vm(), qint16(25 + i % 3));
    const Stack stack = VoiceMenuProbe::stack(vm());
    EXPECT_LE(stack.size(), 1000);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.first(), (QPair<qint16, qint32>{0, 5}));
    vm().GoMain();
    EXPECT_EQ(vm().Get_Index(), 5);
}

} // namespace
