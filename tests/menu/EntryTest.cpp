/*
 * Tests VoiceMenu::Entry and its neighbours JumpExit, GoBack and GoMain. Each runs on the real
 * menu, or on a copy of its menu table whose build, enter, preview and undo hooks a test replaces.
 * The hooks are plain functions, so they report through g_hookCalls and read the ending to return
 * from g_ending; SetUp resets both before startQuietly. An enter hook's EntryEnd decides what
 * Entry does next: speak the menu's text, end the program, leave speech to the hook, or dispatch
 * again to the menu the hook switched to. A last test checks the scoped flag FixedGuard sets.
 */
#include "MenuFixture.h"

#include "core/GlobalState.h"
#include "menu/FixedGuard.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"

#include <QTimer>

namespace {

// How the program ends by the exit mode (setting 9): Entry's answer, the menu left on view, what is
// said and whether the machine is powered off.
struct ExitCase {
    // Setting 9's value for the case.
    const char *mode;
    // What Entry or JumpExit returns: 0 when the program ends, 1 otherwise.
    qint16 answer;
    qint16 menu;
    const char *said;
    bool shutdown;
};

// What the test hooks saw; hooks are plain functions, so they report here.
QStringList g_hookCalls;
EntryEnd g_ending = EntryEnd::Common;

class EntryTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        g_hookCalls.clear();
        g_ending = EntryEnd::Common;
        // Each test begins on a freshly started, quiet main menu with the hook reports cleared.
        startQuietly();
    }
    // From here on the voice menu runs on `table`, a copy of its own the test may change.
    void useTestTable() { VoiceMenuProbe::useTable(vm(), table); }

    // Copied when the fixture is built; edits take effect only after useTestTable.
    VoiceMenu::MenuTable table = VoiceMenu::menuTable();
};

TEST_F(EntryTest, EnterWithNoItemSelectedAsksForOne)
{
    const QString before = vm().Get_Text();
    // Entry with no item selected returns 1 and leaves the menu, its number 0 and its text as they
    // were.
    EXPECT_EQ(said([&] { EXPECT_EQ(vm().Entry(false, false), 1); }), QStringList{"メニュー項目を選択してください"});
    EXPECT_EQ(vm().Get_Text(), before);
    EXPECT_EQ(vm().Get_MenuNo(), 0);
}

TEST_F(EntryTest, WithoutAnActionEnterRepeatsTheLastReadout)
{
    // Menu 13 has neither build nor enter, so Enter on an item says its readout once more. The
    // item is heard twice: once from the selection and once from Enter.
    table[13].build = nullptr;
    table[13].enter = nullptr;
    useTestTable();
    choose(5);
    EXPECT_EQ(choose(5), (QStringList{"5 終了方法", "終了方法メニューです"}));
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"メニュー項目を選択してください"});
    EXPECT_EQ(choose(1), (QStringList{"1 すぐに終了する", "1 すぐに終了する"}));
    EXPECT_EQ(vm().Get_MenuNo(), 13);
}

TEST_F(EntryTest, ItemsThatActByThemselvesNeverEnterTheMenuOfTheirNumber)
{
    struct Case {
        QList<qint32> road; // items chosen before
        qint32 item;
        qint16 menu;
        const char *said;
        const char *then; // what the item's action says
    };
    // No bookmarks, and every dialog is cancelled; the home page does not answer.
    const Case cases[] = {
        {{}, 2, 0, "2 カテゴリブックマーク", "ブックマークはありません"},
        {{}, 4, 0, "4 スクラップブック", "スクラップブックはカラです"},
        {{5}, 12, 5, "12 プロキシの設定", "キャンセルしました"},
        {{5}, 15, 5, "15 ホームページを開く", "WEBデータの読み込みに失敗しました"},
        {{5, 8}, 5, 16, "5 色設定ダイアログ", "キャンセルしました"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        vm().GoMain();
        for (qint32 k : c.road)
            choose(k);
        host.calls.clear();
        EXPECT_EQ(choose(c.item), (QStringList{c.said, c.then}));
        EXPECT_EQ(vm().Get_MenuNo(), c.menu);
        // Only the cases answered with the cancel sentence go through a dialog, and only they may
        // open and close one on the host.
        const bool dialog = QString::fromUtf8(c.then) == "キャンセルしました";
        EXPECT_EQ(host.calls.contains("Open_Dlg"), dialog);
        EXPECT_EQ(host.calls.contains("Close_Dlg"), dialog);
    }
}

TEST_F(EntryTest, TheExitItemEndsByTheExitMode)
{
    // By mode: 1 ends at once, 3 ends and powers off, 2 opens the confirmation menu 8, and 0 only
    // reads the item again and returns 1.
    const ExitCase cases[] = {
        {"1", 0, 0, "終了します、ご利用ありがとうございました。", false},
        {"3", 0, 0, "シャットダウン後に電源オフします、ご利用ありがとうございました。", true},
        {"2", 1, 8, "終了確認メニューです", false},
        {"0", 1, 0, "7 終了", false},
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.mode);
        setting(9, c.mode);
        startQuietly();
        host.calls.clear();
        vm().Select_(7, true, true, false);
        qint16 answer = -1;
        EXPECT_EQ(said([&] { answer = vm().Entry(false, false); }), QStringList{c.said});
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(vm().Get_MenuNo(), c.menu);
        EXPECT_EQ(vm().IsShutdown(), c.shutdown);
        // Only an Enter that ends the program starts the Terminate timer.
        EXPECT_EQ(host.calls.contains("timer Terminate on"), c.answer == 0);
    }

    // The exit confirmation: item 2 powers off, any other item only ends.
    for (qint32 k : {1, 2}) {
        setting(9, "2");
        startQuietly();
        vm().Select_(7, true, true, false);
        vm().Entry(false, false);
        vm().Select_(k, true, true, false);
        // Entry returns 0 on either confirmation item; only the shutdown flag differs.
        EXPECT_EQ(vm().Entry(false, true), 0);
        EXPECT_EQ(vm().IsShutdown(), k == 2);
    }
}

// Q and the window's close box: from anywhere to the main menu's exit item, then as the exit mode
// says, without the exit item's time limit.
TEST_F(EntryTest, JumpExitEndsByTheExitModeFromAnyMenu)
{
    // Mode 0 differs from the exit item here: JumpExit leaves the user on the main menu, and the
    // main menu's introduction is said.
    const ExitCase cases[] = {
        {"1", 0, 0, "終了します、ご利用ありがとうございました。", false},
        {"3", 0, 0, "シャットダウン後に電源オフします、ご利用ありがとうございました。", true},
        {"2", 1, 8, "終了確認メニューです", false},
        {"0", 1, 0, "メインメニューです", false},
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.mode);
        setting(9, c.mode);
        startQuietly();
        vm().Select_(5, true, true, false);
        // Enters menu 5 first, so the jump starts away from the main menu.
        vm().Entry(false, true);
        ASSERT_EQ(vm().Get_MenuNo(), 5);
        host.calls.clear();
        qint16 answer = -1;
        EXPECT_EQ(said([&] { answer = vm().JumpExit(); }), QStringList{c.said});
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(vm().Get_MenuNo(), c.menu);
        EXPECT_EQ(vm().IsShutdown(), c.shutdown);
        EXPECT_FALSE(host.calls.contains("timer Terminate on"));
        // The list is redrawn for the menu jumped to.
        EXPECT_TRUE(host.calls.contains("Update_List"));
        if (c.menu == 0) {
            EXPECT_EQ(vm().Get_Index(), 7);
        }
        // Back from the exit confirmation is the main menu, on its exit item.
        if (c.menu == 8) {
            vm().GoBack();
            EXPECT_EQ(vm().Get_MenuNo(), 0);
            EXPECT_EQ(vm().Get_Index(), 7);
        }
    }
}

TEST_F(EntryTest, TheFourEndingsOfEnter)
{
    // The hook puts its text and its extra into the menu. The expected farewell is the two joined,
    // which Entry speaks itself on Common and EndProgram.
    table[8].enter = [](VoiceMenu &m, qint32 k, bool jump, bool no_speak) {
        g_hookCalls << QStringLiteral("8 %1 %2 %3").arg(k).arg(jump).arg(no_speak);
        VoiceMenuProbe::text(m) = QStringLiteral("終了します");
        VoiceMenuProbe::extra(m) = QStringLiteral("、ご利用ありがとうございました。");
        if (g_ending == EntryEnd::SpokeItself)
            GlobalDef::Speak(QStringLiteral("自分で話しました"), false, 0);
        return g_ending;
    };
    useTestTable();
    struct Case {
        EntryEnd ending;
        bool noSpeak;
        qint16 answer;
        QStringList said;
    };
    const QString farewell = QStringLiteral("終了します、ご利用ありがとうございました。");
    // Common and SpokeItself return 1, and EndProgram returns 0. no_speak silences the endings
    // Entry speaks, while SpokeItself is heard only through the hook's own Speak.
    const Case cases[] = {
        {EntryEnd::Common, false, 1, {farewell}},
        {EntryEnd::Common, true, 1, {}},
        {EntryEnd::EndProgram, false, 0, {farewell}},
        {EntryEnd::EndProgram, true, 0, {}},
        {EntryEnd::SpokeItself, false, 1, {"自分で話しました"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.ending) << " no_speak " << c.noSpeak);
        g_hookCalls.clear();
        g_ending = c.ending;
        VoiceMenuProbe::Set_Menu(vm(), 8);
        vm().Select_(1, true, true, false);
        qint16 answer = -1;
        EXPECT_EQ(said([&] { answer = vm().Entry(true, c.noSpeak); }), c.said);
        EXPECT_EQ(answer, c.answer);
        // The hook got item 1, jump true, and the no_speak that was passed in.
        EXPECT_EQ(g_hookCalls, QStringList{QStringLiteral("8 1 1 %1").arg(c.noSpeak)});
        if (c.ending != EntryEnd::SpokeItself) {
            // Entry clears extra after the Common and EndProgram endings, even when nothing was
            // said.
            EXPECT_TRUE(VoiceMenuProbe::extra(vm()).isEmpty());
        }
    }
}

TEST_F(EntryTest, AFindHitHandsEnterOnToTheMenuItWasFoundIn)
{
    // The find menu's hook switches with Set_Menu(-1), which here lands on menu 13, the menu set
    // before 67. It then moves the cursor to 3 and asks Entry to dispatch again.
    table[67].enter = [](VoiceMenu &m, qint32 k, bool, bool) {
        g_hookCalls << QStringLiteral("67 %1").arg(k);
        VoiceMenuProbe::Set_Menu(m, -1);
        VoiceMenuProbe::cursor(m) = 3;
        return EntryEnd::NewDispatch;
    };
    table[13].enter = [](VoiceMenu &m, qint32 k, bool jump, bool no_speak) {
        g_hookCalls << QStringLiteral("13 %1 %2 %3").arg(k).arg(jump).arg(no_speak);
        VoiceMenuProbe::text(m) = QStringLiteral("終了方法を設定しました");
        return EntryEnd::Common;
    };
    table[13].build = nullptr;
    useTestTable();
    VoiceMenuProbe::Set_Menu(vm(), 13);
    // Items set while on menu 13 stand for the hits found there.
    VoiceMenuProbe::items(vm()) = QStringList{"hit one", "hit two"};
    VoiceMenuProbe::Set_Menu(vm(), 67);
    vm().Select_(2, true, true, false);

    EXPECT_EQ(said([&] { EXPECT_EQ(vm().Entry(false, false), 1); }), QStringList{"終了方法を設定しました"});
    // The second dispatch reached menu 13's hook with the new cursor 3, and with jump and no_speak
    // both false.
    EXPECT_EQ(g_hookCalls, (QStringList{"67 2", "13 3 0 0"}));
    EXPECT_EQ(vm().Get_MenuNo(), 13);
    EXPECT_EQ(vm().Get_Index(), 3);
}

TEST_F(EntryTest, AMenuThatKeepsHandingEnterOnIsStopped)
{
    // A hook that keeps asking for another dispatch without changing the menu.
    table[67].enter = [](VoiceMenu &, qint32, bool, bool) {
        g_hookCalls << QStringLiteral("67");
        return EntryEnd::NewDispatch;
    };
    useTestTable();
    VoiceMenuProbe::items(vm()) = QStringList{"hit"};
    VoiceMenuProbe::Set_Menu(vm(), 67);
    vm().Select_(1, false, true, false);
    EXPECT_EQ(said([&] { EXPECT_EQ(vm().Entry(false, false), 1); }), QStringList{"1 hit"});
    // The hook ran four times before Entry stopped dispatching, fell back on reading the selected
    // item, and returned 1.
    EXPECT_EQ(g_hookCalls.size(), 4);
}

TEST_F(EntryTest, BackAndTheMainMenuPutBackWhatTheMenuWasTryingOut)
{
    table[25].undo = [](VoiceMenu &m) { g_hookCalls << QStringLiteral("undo %1").arg(m.Get_MenuNo()); };
    useTestTable();
    VoiceMenuProbe::Set_Menu(vm(), 25);
    vm().GoBack();
    VoiceMenuProbe::Set_Menu(vm(), 25);
    vm().GoMain();
    vm().GoBack();
    // GoBack and GoMain each ran menu 25's undo once; the GoBack from the main menu ran none.
    EXPECT_EQ(g_hookCalls, (QStringList{"undo 25", "undo 25"}));
}

TEST_F(EntryTest, AnEngineThatCannotBeSwitchedToPutsTheStoredOneBack)
{
    // The engine menus as their builds will list them, previewing the engine under the cursor.
    for (qint16 n : {28, 32}) {
        // Both engine menus list three voices. The preview selects the engine under the cursor in
        // the speech engine, and that fails for the third voice.
        table[n].build = [](VoiceMenu &m) {
            VoiceMenuProbe::items(m) = QStringList{"Test voice  (Recording Japanese)",
                                                   "Test voice  (Recording English)", "Test voice  (Broken voice)"};
        };
        table[n].preview = [](VoiceMenu &, qint32 k) { return GlobalState::instance().speechEngine->selectEngine(k); };
    }
    useTestTable();
    setting(4, "1");
    setting(8, "2");

    struct Case {
        qint16 menu;
        qint32 cursorAfter;
    };
    for (const Case &c : {Case{28, 1}, Case{32, 2}}) {
        SCOPED_TRACE(c.menu);
        VoiceMenuProbe::Set_Menu(vm(), c.menu);
        vm().Select_(2, true, true, false);
        ASSERT_EQ(rig.engine.selectedEngine(), 2);
        GlobalDef::Set_Volume(4);
        // Moving onto the broken voice fails its preview. The failure is said, speech is blocked,
        // and the cursor ends where cursorAfter says for that menu.
        EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }),
                  QStringList{"Broken voice音声エンジンへの切り替えに失敗しました"});
        EXPECT_TRUE(GlobalState::instance().m_block_speak);
        EXPECT_EQ(vm().Get_Index(), c.cursorAfter);
        // Voice 1 as stored speaks again.
        EXPECT_EQ(rig.engine.selectedEngine(), 1);
        // With volume 4 set, the restored engine's volume reads 65535.
        EXPECT_EQ(rig.engine.value(SpeechEngine::Param::Volume), 65535);
    }
}

TEST_F(EntryTest, KeysWaitWhileAHeadlineListDownloads)
{
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
    // One source with two categories, each holding one item.
    data.writeFile(QStringLiteral("ns_plain.table"), "SourceName=Plain\nCategory=Alpha\nItem=a|http://a/|text\n"
                                                     "Category=Beta\nItem=b|http://b/|text\n");
    // The category menu's Enter as it will make the list: through the voice menu's own download.
    table[64].enter = [](VoiceMenu &m, qint32 k, bool, bool) {
        // Downloads category k of source 1 through the voice menu itself.
        const bool made = VoiceMenuProbe::makeNewsList(m, 1, qint16(k));
        g_hookCalls << QStringLiteral("made %1 %2").arg(k).arg(made);
        VoiceMenuProbe::text(m) = made ? QStringLiteral("記事一覧") : QStringLiteral("失敗");
        return EntryEnd::Common;
    };
    // Again, now that the plug-in is there to load.
    startQuietly();
    useTestTable();
    VoiceMenuProbe::setRoad(vm(), 1, 0, 0);
    VoiceMenuProbe::Set_Menu(vm(), 64);
    VoiceMenuProbe::items(vm()) = QStringList{"Alpha", "Beta"};
    vm().Select_(1, true, true, false);
    forget();

    bool fixed = true;
    // Runs from inside the Entry below while its download waits on the event loop, so these keys
    // arrive in the middle of the download.
    QTimer::singleShot(0, [&] {
        fixed = vm().IsMenuFixed();
        vm().Select_(1, false, false, false);
        vm().Go_Bottom();
        vm().Entry(false, false);
        vm().GoBack();
        vm().GoMain();
    });
    vm().Entry(false, false);

    const QString wait = QStringLiteral("記事リストをダウンロード中です");
    // One for each key, Go_Bottom's two moves included.
    EXPECT_EQ(spoken(), (QStringList{wait, wait, wait, wait, wait, wait, "記事一覧"}));
    EXPECT_EQ(g_hookCalls, QStringList{"made 1 1"});
    // Refused in the voice menu, not by the busy flag: the window still takes keys.
    EXPECT_FALSE(fixed);
    // None of the keys moved anything: the menu is 64, cursor and category are 1, and only Alpha's
    // list was made.
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(vm().Get_CategoryIdx(), 1);
    EXPECT_EQ(vm().m_news_s->Get_NewsNum(1, 1), 1);
    EXPECT_EQ(vm().m_news_s->Get_NewsNum(1, 2), 0);

    // Keys act again once the list is there.
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"2 Beta"});
}

TEST(FixedGuardTest, SetForItsLifeAndPutBackOnEveryWayOut)
{
    bool fixed = false;
    const auto operation = [&](bool leaveEarly) {
        // The guard keeps the flag set while it lives, including on the early return.
        const FixedGuard busy(fixed);
        EXPECT_TRUE(fixed);
        if (leaveEarly)
            return;
        {
            const FixedGuard inner(fixed);
        }
        // An operation run inside another leaves the outer one busy.
        EXPECT_TRUE(fixed);
    };
    operation(true);
    // Cleared after both ways out.
    EXPECT_FALSE(fixed);
    operation(false);
    EXPECT_FALSE(fixed);
}

} // namespace
