/*
 * Drives the program as its window does: the start sequence, then key codes sent through the
 * window's key table to the voice menu, with Enter and Back called on the menu directly. The first
 * test walks the main and settings menus with arrows and typed numbers and checks each spoken
 * line. The second reaches an article through the keys and runs the reading ticks one at a time,
 * collecting every line spoken. The clock is fixed for the test's whole life so timers fire only
 * when a test advances it.
 */
#include "MenuFixture.h"

#include "core/VirtualKey.h"
#include "frame/KeyDispatch.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"

namespace {

// The program's start as the window runs it, then the user's keys through the window's key table:
// the arrows and typed numbers reach the voice menu straight from the table, Enter and Esc as the
// window's click timer hands them on.
class WalkTest : public MenuFixture
{
protected:
    WalkTest()
    {
        Clock::set(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        KeyDispatch::Views views;
        // Routes the key table's spoken feedback into the same speech path the menu uses, so
        // said() captures both.
        views.Speak = [](const QString &text, bool force, int kind) { GlobalDef::Speak(text, force, qint16(kind)); };
        keys.setViews(views);
    }
    ~WalkTest() override { Clock::reset(); }

    void press(qint32 code)
    {
        bool cancel = false;
        // Each key is sent as a press and then a release, with one cancel flag shared by both
        // events.
        keys.mKeyEvent_OnKeyEvent(code, true, false, false, cancel);
        keys.mKeyEvent_OnKeyEvent(code, false, false, false, cancel);
    }
    void type(qint32 digit)
    {
        press(VirtualKey::Key0 + digit);
        // Advancing the fixed clock by one step and firing due timers lets timers started by the
        // digit key run inside this call.
        Clock::advance(1);
        ClockTimer::fireDue();
    }
    void enter() { vm().Entry(false, false); }
    void back()
    {
        // Stops the current speech before Back, so the next line spoken is the new menu's title.
        GlobalDef::Stop_Speak();
        vm().GoBack();
    }

    KeyDispatch keys{nullptr};
};

TEST_F(WalkTest, TheMainMenuIsSpokenAndWalkedWithTheKeys)
{
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
    data.writeFile(QStringLiteral("ns_plain.table"), "SourceName=Plain\nCategory=Alpha\n");
    ASSERT_TRUE(start());
    keys.setVoiceMenu(menu.get());
    vm().InitialSetting();
    EXPECT_EQ(spoken(), QStringList{"Tolvaneへようこそ。ネットワークに接続しています"});
    EXPECT_EQ(vm().m_news_s->Get_SourceList(), QStringList{"Plain"});

    EXPECT_EQ(said([&] { press(VirtualKey::Down); }), QStringList{"1 ニュースソース一覧"});
    // Up from item 1 wraps to the last item, 7.
    EXPECT_EQ(said([&] { press(VirtualKey::Up); }), QStringList{"7 終了"});
    EXPECT_EQ(said([&] { press(VirtualKey::Up); }), QStringList{"6 ヘルプ"});
    EXPECT_EQ(said([&] { type(5); }), (QStringList{"5", "5 設定"}));
    EXPECT_EQ(said([&] { enter(); }), QStringList{"設定メニューです"});
    EXPECT_EQ(said([&] {
                  type(1);
                  type(2);
              }),
              (QStringList{"1", "2", "12 プロキシの設定"}));
    EXPECT_EQ(said([&] { press(VirtualKey::Up); }), QStringList{"11 プロキシの使用"});
    EXPECT_EQ(said([&] { press(VirtualKey::Home); }), QStringList{"1 日本語音声の設定"});
    EXPECT_EQ(said([&] { enter(); }),
              QStringList{"日本語音声メニューです、現在の設定は「音量10」、「速度5」、「高さ5」、です。"});
    EXPECT_EQ(said([&] { press(VirtualKey::End); }), (QStringList{"4 音声エンジン", "4 音声エンジン"}));
    EXPECT_EQ(said([&] { back(); }), QStringList{"設定メニューです"});
    EXPECT_EQ(said([&] { back(); }), QStringList{"メインメニューです"});
    // Coming back to the main menu keeps its cursor on item 5, where Enter was pressed.
    EXPECT_EQ(vm().Get_Index(), 5);
}

TEST_F(WalkTest, TheKeysReachAnArticleAndEveryLineIsHeard)
{
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
    data.writeFile(
        QStringLiteral("param/ns_paper.param"),
        "SourceName=朝刊\nCategory=政治\nItem=首相会見|http://127.0.0.1/p1|首相が会見した。質問は十問だった。\n");
    ASSERT_TRUE(start());
    keys.setVoiceMenu(menu.get());
    vm().InitialSetting();

    // Each Down and Enter goes one level deeper: source list, category list, then the headline
    // list, menu 65.
    press(VirtualKey::Down);
    enter();
    press(VirtualKey::Down);
    enter();
    press(VirtualKey::Down);
    enter();
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_EQ(said([&] { enter(); }), QStringList{"この記事は5文です。"});
    ASSERT_EQ(vm().Get_MenuNo(), 66);

    // The main loop's ticks, each once the line before has been spoken.
    QStringList heard;
    // Bounded at twenty ticks so a reader that never finishes fails the test instead of looping;
    // hush marks the previous line as spoken before each tick.
    for (int tick = 0; tick < 20 && vm().IsReadable(); ++tick) {
        hush();
        const int before = spoken().size();
        vm().Read_Message();
        heard += spoken().mid(before);
    }
    // Spoken lines may carry surrounding blanks from the article text, so they are trimmed before
    // the comparison.
    for (QString &line : heard)
        line = line.trimmed();
    EXPECT_EQ(heard, (QStringList{"首相が会見した。", "質問は十問だった。", "読み上げ完了"}));

    EXPECT_EQ(said([&] { back(); }), QStringList{"記事一覧メニューです"});
    EXPECT_EQ(vm().Get_Item(1), "首相会見");
}

} // namespace
