/*
 * Tests the voice menu's own dialogs as a user meets them: a help item read aloud in the text
 * viewer, and the proxy line editor opened from the settings menu. MenuWithDialogs pins the clock,
 * stores an engine setting and builds TalkingDialogs with services that log played sounds into
 * `outside`. Each test points menuDialogs at those dialogs or at the fixture's scripted ones,
 * queues a ModalScript step that runs while the modal dialog is open, and then picks the item that
 * opens it. tick moves the fake clock, so the viewer's timed reading advances without real
 * waiting.
 */
#include "MenuFixture.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/LineEditDlg.h"
#include "dialogs/TalkingDialogs.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "sources/HelpMenu.h"
#include "support/ModalScript.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

const QString kProxyCaption = QStringLiteral("プロキシ設定ダイアログ");
const QString kProxyComment = QStringLiteral("プロキシアドレスとポートを半角コロンで区切って記入してください");

// The voice menu with the program's own dialogs, keys pressed in them as a user's come.
class MenuWithDialogs : public MenuFixture
{
protected:
    // talking is built in the initializer list from soundRecorder(). The lambda only captures
    // this, and `outside` belongs to the base fixture, which is built before any member here.
    MenuWithDialogs() : talking(soundRecorder())
    {
        // A fixed moment, so anything the menu says or schedules from the time is the same on
        // every run.
        Clock::set(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
        // An engine stored: no first-run wizard before the dialogs under test.
        setting(4, QStringLiteral("1"));
    }
    // Put back so that later tests see the real clock.
    ~MenuWithDialogs() override { Clock::reset(); }

    DialogServices soundRecorder()
    {
        DialogServices s;
        s.playSound = [this](const QString &file) { outside << QStringLiteral("sound ") + file; };
        return s;
    }
    void choose(qint32 k)
    {
        // Selects item k and presses Enter, as a number key followed by Enter would.
        vm().Select_(k, true, false, false);
        vm().Entry(false, false);
    }
    void tick(int ms)
    {
        // The fake clock moves first, so fireDue finds the timers whose time has come; rig is
        // drained afterwards for what they set off.
        Clock::advance(ms);
        ClockTimer::fireDue();
        rig.drain();
    }
    // Needs a dialog that is shown, since the key goes to its window handle; it is called from
    // inside a script step.
    static void press(QDialog &dialog, Qt::Key key) { QTest::keyClick(dialog.windowHandle(), key); }

    TalkingDialogs talking;
    ModalScript script;
};

TEST_F(MenuWithDialogs, AHelpItemIsReadAloudInTheViewer)
{
    menuDialogs = &talking;
    startQuietly();
    choose(6);
    choose(1);
    // Main menu item 6 then item 1 lead to menu 68, the help item list.
    ASSERT_EQ(vm().Get_MenuNo(), 68);
    const QString item = vm().Get_Item(1);
    QStringList lines = HelpMenu::global().Get_Text(1, 1).split(QStringLiteral("\r\n"));
    // The viewer starts on the text's opening line break and reads the lines after it.
    ASSERT_TRUE(lines.first().isEmpty());
    lines.removeFirst();
    // Blank lines are dropped from the expectation, because the viewer does not speak them.
    lines.removeAll(QString());
    // Clears what was spoken so far, so spoken() holds only what the viewer's item causes.
    forget();
    script.then([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), item);
        // At most 100 ticks of 100 ms, which is ten seconds of fake time. hush ends each utterance
        // so the viewer goes on to the next line, and the loop ends once the dialog closes by
        // itself.
        for (int i = 0; i < 100 && dialog.isVisible(); ++i) {
            hush();
            tick(100);
        }
        EXPECT_FALSE(dialog.isVisible());
    });
    choose(1);
    // Expected order: the chosen item's number and title, the title again as the viewer opens,
    // each text line, then string table entry 7.
    const QStringList heard = QStringList{"1 " + item, item} + lines + QStringList{CStringTable::instance().Get_(7)};
    EXPECT_EQ(spoken(), heard);
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList{"Open_Dlg", "Close_Dlg"}));
    EXPECT_EQ(outside.last(), "sound ir_end.wav");
    EXPECT_EQ(vm().Get_MenuNo(), 68);
}

TEST_F(MenuWithDialogs, TheProxyDialogStartsWithTheSettingAndStoresTheTrimmedLine)
{
    menuDialogs = &talking;
    setting(28, QStringLiteral("old.example:80"));
    startQuietly();
    // Jumps straight to menu 5 without speaking the walk there.
    VoiceMenuProbe::Set_Menu(vm(), 5);
    script.then([&](QDialog &dialog) {
        auto &line = static_cast<LineEditDlg &>(dialog);
        EXPECT_EQ(line.Text_Msg->text(), "old.example:80");
        EXPECT_EQ(spoken().last(), kProxyCaption + CStringTable::instance().Get_(2) + kProxyComment);
        // A full-width space before the address and an ASCII space after it; the stored value
        // checked below has both removed.
        line.Text_Msg->setText(QStringLiteral("\u3000proxy.example:8080 "));
        press(dialog, Qt::Key_Return);
    });
    choose(12);
    EXPECT_EQ(spoken().last(), "プロキシを登録しました");
    EXPECT_EQ(CSettings::instance().Get_(28), "proxy.example:8080");
    EXPECT_EQ(GlobalState::instance().DlgResult, "");
}

TEST_F(MenuWithDialogs, ClosingTheProxyDialogIsCancelling)
{
    menuDialogs = &talking;
    setting(28, QStringLiteral("old.example:80"));
    startQuietly();
    VoiceMenuProbe::Set_Menu(vm(), 5);
    // Closing through the window instead of a key must count as a cancel, so the old setting
    // stays.
    script.then([&](QDialog &dialog) { dialog.windowHandle()->close(); });
    choose(12);
    EXPECT_EQ(spoken().last(), "キャンセルしました");
    EXPECT_EQ(CSettings::instance().Get_(28), "old.example:80");
}

TEST_F(MenuWithDialogs, ScriptedDialogsRecordTheCallAndAnswer)
{
    menuDialogs = &scripted;
    // A first run, so the wizard is asked for.
    setting(4, QString());
    setting(28, QStringLiteral("old.example:80"));
    // Only one answer is queued, so the second call below finds none.
    scripted.lineEditAnswers = {QStringLiteral("new.example:3128")};
    startQuietly();
    EXPECT_EQ(scripted.calls, QStringList{"InitialWizard"});
    scripted.calls.clear();
    VoiceMenuProbe::Set_Menu(vm(), 5);
    choose(12);
    choose(12);
    // Each call logs the caption, the comment and the starting text. The second call starts with
    // the first answer, which shows that the first answer was stored before the dialog opened
    // again.
    EXPECT_EQ(scripted.calls,
              (QStringList{"LineEditDlg " + kProxyCaption + "|" + kProxyComment + "|old.example:80",
                           "LineEditDlg " + kProxyCaption + "|" + kProxyComment + "|new.example:3128"}));
    // The second had no answer left: cancelled.
    EXPECT_EQ(spoken().last(), "キャンセルしました");
    EXPECT_EQ(CSettings::instance().Get_(28), "new.example:3128");
}

} // namespace
