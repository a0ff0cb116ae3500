#include "MainFormFixture.h"

#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/TalkingDialog.h"
#include "dialogs/TalkingDialogs.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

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
