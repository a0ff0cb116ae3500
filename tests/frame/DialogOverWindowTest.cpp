#include "MainFormFixture.h"

#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/TalkingDialog.h"
#include "dialogs/TalkingDialogs.h"
#include "plugins/kit/PluginMessages.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

class DialogOverWindow : public MainFormFixture
{
};

// A dialog over the main window keeps the keys while it is in front, whatever order the window
// system tells the two windows of the change; afterwards the window is in front with its keys again.
TEST_F(DialogOverWindow, KeysGoToTheDialogAndComeBack)
{
    start();
    DialogServices services;
    services.owner = form.get();
    services.playSound = [](const QString &) {};
    services.appColor = form->appColor();
    services.textBox = form->Text_Msg;
    services.itemList = form->List_Select;
    TalkingDialogs dialogs(services);
    ModalScript script;
    script.then([&](QDialog &dialog) {
        // Whatever the window did as it lost the front, the hook is the dialog's.
        QCoreApplication::processEvents();
        EXPECT_EQ(mKeyboardHook::currentEvent(), static_cast<TalkingDialog &>(dialog).mKeyEvent);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    });
    menu->calls.clear();
    form->Open_Dlg();
    dialogs.LineEditDlg(QStringLiteral("URL入力ダイアログ"), QString(), QString());
    form->Close_Dlg();
    EXPECT_EQ(GlobalState::instance().DlgResult, "a");
    // The keys never reached the voice menu while the dialog was in front (the ends of speech do).
    QStringList operations = menu->operations();
    operations.removeAll("Stop_HelpRead");
    EXPECT_EQ(operations.join("; "), "Stop_Read");
    menu->calls.clear();

    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->windowHandle(), Qt::Key_N);
    EXPECT_EQ(menu->operations().join("; "), "JumpNewsSource");
}

} // namespace

namespace {

TEST_F(DialogOverWindow, TheWindowIsInFrontAgainWhenTheViewerClosesByItself)
{
    start();
    DialogServices services;
    services.owner = form.get();
    services.playSound = [](const QString &) {};
    services.appColor = form->appColor();
    services.textBox = form->Text_Msg;
    services.itemList = form->List_Select;
    TalkingDialogs dialogs(services);
    ModalScript script;
    script.then([&](QDialog &dialog) {
        for (int i = 0; i < 20 && dialog.isVisible(); ++i) {
            finishSpeech();
            advance(100);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(dialog.isVisible());
    });
    form->Open_Dlg();
    dialogs.EditModeViewer(QStringLiteral("\r\n一行目\r\n二行目"), QStringLiteral("ヘルプ"), 0, true);
    form->Close_Dlg();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    menu->calls.clear();
    QTest::keyClick(form->windowHandle(), Qt::Key_N);
    EXPECT_EQ(menu->operations().join("; "), "JumpNewsSource");
}

} // namespace

namespace {

// Ctrl+Shift+Q ends the program at once from whatever window of it is in front: a dialog, the viewer,
// the help viewer over a dialog, a message box, the colour selection, the first-run wizard and the
// welcome box after it (which takes no keys of its own). Each kind starts from a window of its own,
// since the end is for good.
enum class Front { LineDialog, Viewer, HelpOverDialog, MessageBox, ColourSelection, Wizard, WelcomeBox };

class EndFromEveryWindow : public MainFormFixture, public ::testing::WithParamInterface<Front>
{
};

TEST_P(EndFromEveryWindow, CtrlShiftQEndsTheProgram)
{
    start();
    DialogServices services;
    services.owner = form.get();
    services.playSound = [](const QString &) {};
    services.appColor = form->appColor();
    services.textBox = form->Text_Msg;
    services.itemList = form->List_Select;
    TalkingDialogs dialogs(services);
    ModalScript script;
    const auto endKey = [&](QWidget &window) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(exitCodes, QList<int>{0});
        // Under a test the program goes on: the window is closed for the test to go on too.
        if (auto *dialog = qobject_cast<QDialog *>(&window))
            dialog->done(QDialog::Rejected);
    };
    if (GetParam() == Front::HelpOverDialog) {
        script.then([](QDialog &dialog) { QTest::keyClick(dialog.windowHandle(), Qt::Key_F1); });
        script.then([&](QDialog &viewer) { endKey(viewer); });
        script.then([](QDialog &dialog) { QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape); });
    } else if (GetParam() != Front::MessageBox) {
        script.then([&](QDialog &dialog) { endKey(dialog); });
    }
    // The dialog opened from a key still being handled, as the voice menu opens its dialogs.
    form->keys().m_busy = true;
    form->Open_Dlg();
    switch (GetParam()) {
    case Front::LineDialog:
    case Front::HelpOverDialog:
        dialogs.LineEditDlg(QStringLiteral("URL入力ダイアログ"), QString(), QString());
        break;
    case Front::Viewer:
        dialogs.EditModeViewer(QStringLiteral("一行目\r\n二行目"), QStringLiteral("ヘルプ"), 0, false);
        break;
    case Front::MessageBox:
        QTimer::singleShot(50, [&] {
            if (QWidget *box = QApplication::activeModalWidget())
                endKey(*box);
        });
        PluginMessages::show(QStringLiteral("規則ファイルが読めません"));
        break;
    case Front::ColourSelection:
        dialogs.ColorSelect();
        break;
    case Front::Wizard:
        dialogs.InitialWizard();
        break;
    case Front::WelcomeBox:
        dialogs.FirstMessage(QStringLiteral("ようこそ"));
        break;
    }
    form->Close_Dlg();
    form->keys().m_busy = false;
    EXPECT_EQ(exitCodes, QList<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Fronts, EndFromEveryWindow,
                         ::testing::Values(Front::LineDialog, Front::Viewer, Front::HelpOverDialog, Front::MessageBox,
                                           Front::ColourSelection, Front::Wizard, Front::WelcomeBox));

} // namespace
