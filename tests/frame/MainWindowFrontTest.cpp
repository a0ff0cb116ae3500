#include "MainLoopFixture.h"
#include "RecordingLines.h"
#include "core/CMenuData.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "frame/CopyHandover.h"
#include "frame/SingleCopy.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QThread>

// The window coming to the front and leaving it: what is said on each return, a second start, and
// dialogs opened and closed in between.

namespace {

TEST_F(MainLoop, AnnouncesTheReturnToTheWindowOrToADialog)
{
    start();
    GlobalState &g = GlobalState::instance();
    // Modal, as every dialog of the program is.
    QDialog dialog;
    dialog.setModal(true);
    dialog.setWindowTitle(QStringLiteral("検索"));
    const QString back = CStringTable::instance().Get_(1) + QLatin1Char(',');
    const auto spoken = [this] { return spokenTexts().isEmpty() ? QString() : spokenTexts().last(); };
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);

    // Another program in front: reading stops, continuous reading stops silently, speech is muted.
    menu->allRead = true;
    menu->calls.clear();
    leaveProgram();
    tick(2);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    EXPECT_TRUE(g.MuteSpeech);
    EXPECT_EQ(menu->operations().count("Stop_Read"), 1);
    EXPECT_EQ(menu->operations().count("Stop_AllRead(true)"), 2);
    menu->allRead = false;

    activate(*form);
    tick();
    EXPECT_FALSE(g.MuteSpeech);
    EXPECT_EQ(spoken(), back + CMenuData::instance().Get_MenuName(menu->menuNo) + QStringLiteral("メニュー"));

    // A dialog opened through Open_Dlg is the program's own: no announcement, no muting.
    engine->clearRecord();
    form->Open_Dlg();
    activate(dialog);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_FALSE(g.MuteSpeech);
    EXPECT_TRUE(spokenTexts().isEmpty());
    leaveProgram();
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    activate(dialog);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_EQ(spoken(), back + QStringLiteral("検索"));

    // Back from the dialog to the window: nothing to say.
    engine->clearRecord();
    form->Close_Dlg();
    dialog.hide();
    activate(*form);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    EXPECT_TRUE(spokenTexts().isEmpty());
}

// Started again while running: the second start knocks (from a thread here, from its own process in
// use); the window comes to the front, says the return once, as on any activation, and answers. The
// window system may grant the activation some ticks later: that is neither a leaving nor a second
// return.
TEST_F(MainLoop, ASecondStartBringsTheWindowToTheFrontAndSaysSo)
{
    start();
    GlobalState &g = GlobalState::instance();
    const QString back = CStringTable::instance().Get_(1) + QLatin1Char(',') +
                         CMenuData::instance().Get_MenuName(menu->menuNo) + QStringLiteral("メニュー");
    const auto knock = [] {
        bool answered = false;
        std::unique_ptr<QThread> second(
            QThread::create([&] { answered = CopyHandover::knock(SingleCopy::handoverPath(), 20000); }));
        QEventLoop loop;
        QObject::connect(second.get(), &QThread::finished, &loop, &QEventLoop::quit);
        second->start();
        loop.exec();
        second->wait();
        return answered;
    };

    const struct {
        const char *where;
        std::function<void()> before;
    } cases[] = {
        {"behind another program", [] { leaveProgram(); }},
        {"minimised",
         [this] {
             form->showMinimized();
             leaveProgram();
         }},
        {"in front", [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        activate(*form);
        tick();
        c.before();
        tick();
        finishSpeech();
        engine->clearRecord();
        menu->calls.clear();

        ASSERT_TRUE(knock());
        EXPECT_FALSE(form->isMinimized());
        EXPECT_FALSE(g.MuteSpeech);
        EXPECT_EQ(spokenTexts(), QStringList{back});

        // The activation still to come, and coming.
        leaveProgram();
        tick(3);
        activate(*form);
        tick();
        EXPECT_EQ(spokenTexts(), QStringList{back});
        EXPECT_EQ(menu->operations().count("Stop_Read"), 0);
        EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    }

    // An activation that never comes: after a while the program counts as left, as before.
    ASSERT_TRUE(knock());
    leaveProgram();
    advance(2000);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    EXPECT_TRUE(g.MuteSpeech);
    EXPECT_EQ(menu->operations().count("Stop_Read"), 1);
}

// A closing dialog leaves no window in front until the window system brings the main window back:
// for a moment that is no other program, and nothing is said or stopped. Longer, it is one.
TEST_F(MainLoop, AMomentWithoutAWindowInFrontAfterADialogIsNoOtherProgram)
{
    start();
    const GlobalState &g = GlobalState::instance();
    const QString back = CStringTable::instance().Get_(1) + QLatin1Char(',');
    // Modal, as every dialog of the program is.
    QDialog dialog;
    dialog.setModal(true);
    form->Open_Dlg();
    activate(dialog);
    tick();
    form->Close_Dlg();
    dialog.hide();
    leaveProgram();
    engine->clearRecord();
    menu->calls.clear();
    tick(39);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_FALSE(g.MuteSpeech);
    activate(*form);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    EXPECT_TRUE(spokenTexts().isEmpty());
    EXPECT_EQ(menu->operations().count("Stop_Read"), 0);

    form->Open_Dlg();
    activate(dialog);
    tick();
    form->Close_Dlg();
    dialog.hide();
    leaveProgram();
    tick(41);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    EXPECT_TRUE(g.MuteSpeech);

    // Nor is the moment before an opening dialog comes to the front.
    activate(*form);
    tick();
    form->Open_Dlg();
    leaveProgram();
    engine->clearRecord();
    menu->calls.clear();
    tick(5);
    activate(dialog);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_FALSE(g.MuteSpeech);
    form->Close_Dlg();
    dialog.hide();
    activate(*form);
    tick();
    EXPECT_TRUE(spokenTexts().isEmpty());
    EXPECT_EQ(menu->operations().count("Stop_Read"), 0);

    // The closed dialog may still be the window in front for a while: no other program either.
    activate(*form);
    tick();
    form->Open_Dlg();
    activate(dialog);
    tick();
    form->Close_Dlg();
    engine->clearRecord();
    menu->calls.clear();
    tick(5);
    dialog.hide();
    activate(*form);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    EXPECT_TRUE(spokenTexts().isEmpty());
    EXPECT_EQ(menu->operations().count("Stop_Read"), 0);

    // Nor is the moment between a dialog's help viewer closing and the dialog coming back; a longer
    // stretch without a window in front is another program.
    QDialog viewer;
    dialog.setWindowTitle(QStringLiteral("URL入力ダイアログ"));
    form->Open_Dlg();
    activate(dialog);
    tick();
    activate(viewer);
    tick();
    engine->clearRecord();
    viewer.hide();
    leaveProgram();
    tick(5);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_FALSE(g.MuteSpeech);
    activate(dialog);
    tick();
    EXPECT_TRUE(spokenTexts().isEmpty());
    leaveProgram();
    tick(20);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    activate(dialog);
    tick();
    EXPECT_EQ(spokenTexts(), QStringList{back + dialog.windowTitle()});
    form->Close_Dlg();
}

// A window started behind another program: its first activation greets the user (the voice menu's
// InitialSetting) with speech no longer muted, and the next tick does not announce a return.
TEST_F(MainLoop, AWindowStartedBehindAnotherGreetsOnItsFirstActivation)
{
    ASSERT_EQ(load(), MainForm::LoadResult::Running);
    GlobalState &g = GlobalState::instance();
    QDialog other;
    activate(other);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    EXPECT_TRUE(g.MuteSpeech);
    EXPECT_EQ(menu->operations().count("InitialSetting"), 0);

    bool mutedAtGreeting = true;
    menu->onInitialSetting = [&] { mutedAtGreeting = g.MuteSpeech; };
    activate(*form);
    EXPECT_EQ(menu->operations().count("InitialSetting"), 1);
    EXPECT_FALSE(mutedAtGreeting);
    engine->clearRecord();
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    EXPECT_TRUE(spokenTexts().isEmpty());
}

// A dialog that closed itself leaves no window in front until its opener calls Close_Dlg and the
// window comes back; however long that takes, it is no other program and nothing is announced.
TEST_F(MainLoop, ADialogClosedBeforeItsOpenerTakesTheWindowBackIsNoOtherProgram)
{
    start();
    QDialog dialog;
    dialog.setModal(true);
    form->Open_Dlg();
    activate(dialog);
    tick();
    dialog.hide();
    leaveProgram();
    engine->clearRecord();
    menu->calls.clear();
    tick(60);
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Dialog);
    EXPECT_FALSE(GlobalState::instance().MuteSpeech);

    form->Close_Dlg();
    activate(*form);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Main);
    EXPECT_TRUE(spokenTexts().isEmpty());
    EXPECT_EQ(menu->operations().count("Stop_Read"), 0);
}

// A window of the program shown without Open_Dlg, such as a message box, counts as another program.
TEST_F(MainLoop, AWindowShownWithoutOpenDlgMutesSpeech)
{
    start();
    QDialog box;
    activate(box);
    tick();
    EXPECT_EQ(form->focusState(), MainForm::FocusState::Other);
    EXPECT_TRUE(GlobalState::instance().MuteSpeech);
}

TEST_F(MainLoop, DialogBracketsStopReadingAndMoveTheHook)
{
    start();
    menu->calls.clear();
    form->Open_Dlg();
    EXPECT_TRUE(form->isDialogOpen());
    EXPECT_EQ(menu->operations(), QStringList{"Stop_Read"});
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    form->Close_Dlg();
    EXPECT_FALSE(form->isDialogOpen());
    EXPECT_NE(mKeyboardHook::currentEvent(), nullptr);
}

} // namespace
