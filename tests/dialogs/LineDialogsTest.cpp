/*
 * Tests the find dialog and the line input dialog through DialogFixture. Each script.then callback
 * runs against the next dialog that opens, while that dialog is modal. dialogs->FindDlg() and
 * dialogs->LineEditDlg() return only after the callbacks have closed it. The answers are then read
 * from GlobalState: DlgResult2 for the find dialog and DlgResult for the line input. The tests
 * cover the ways of closing, the spoken announcements, input method compositions, the help viewer
 * round trip, and the hand-back of buffered keys to the window below.
 */
#include "DialogFixture.h"

#include "core/GlobalState.h"
#include "core/KeyboardHookEvent.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDlg.h"
#include "dialogs/LineEditDlg.h"
#include "sources/HelpMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

namespace {

// The value both dialogs leave in their result on Esc or the close box, so a cancel can be told
// apart from an empty answer.
const QString kMark = QStringLiteral("__escape_cancel__");
const QString kUrlCaption = QStringLiteral("URL入力ダイアログ");
const QString kUrlComment = QStringLiteral("URLを入力してリターンキーを押してください");

class LineDialogs : public DialogFixture
{
protected:
    // Returned by reference so a test can both seed a stale value and read the answer afterwards.
    QString &result() { return GlobalState::instance().DlgResult; }
    QString &findResult() { return GlobalState::instance().DlgResult2; }

    // Counts visible top-level EditModeViewer windows. Each bool adds 0 or 1.
    static int openViewers()
    {
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += qobject_cast<EditModeViewer *>(w) && w->isVisible();
        return open;
    }
    // An event with a non-empty preedit and no commit leaves a composition open. A commit string
    // ends the composition with that text.
    static void compose(QWidget *box, const QString &preedit, const QString &commit = {})
    {
        QInputMethodEvent event(preedit, {});
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QCoreApplication::sendEvent(box, &event);
    }
};

enum class Close { Confirm, Esc, CloseBox };

struct CloseCase {
    const char *name;
    bool find;
    Close how;
    QString typed;
    QString expected;
};

TEST_F(LineDialogs, ResultsOnConfirmEscAndCloseBox)
{
    // The find dialog keeps blanks as typed, while the line input trims them. Both dialogs give
    // kMark when cancelled, whatever was typed.
    const QList<CloseCase> cases = {
        {"find, confirmed: the text as typed", true, Close::Confirm, "  abc ", "  abc "},
        {"find, confirmed empty: repeats the last search", true, Close::Confirm, "", ""},
        {"find, Esc", true, Close::Esc, "abc", kMark},
        {"find, close box: cancelled, not the last search", true, Close::CloseBox, "abc", kMark},
        {"line, confirmed: trimmed", false, Close::Confirm, "  abc ", "abc"},
        {"line, confirmed blanks only", false, Close::Confirm, "   ", ""},
        {"line, Esc", false, Close::Esc, "abc", kMark},
        {"line, close box: cancelled, not an empty address", false, Close::CloseBox, "abc", kMark},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both results are seeded with stale text, so each case proves the dialog overwrote it.
        result() = findResult() = QStringLiteral("left from before");
        sounds.clear();
        forget();
        bool closedEarly = false;
        script.then([&](QDialog &dialog) {
            auto *talking = qobject_cast<TalkingDialog *>(&dialog);
            ASSERT_TRUE(talking);
            // Keys reach the dialog through its own hook.
            EXPECT_EQ(mKeyboardHook::currentEvent(), talking->mKeyEvent);
            type(&dialog, c.typed);
            switch (c.how) {
            case Close::Confirm:
                press(&dialog, Qt::Key_Return);
                // After Enter, the find dialog stays open for 100 ms with its button off. It is
                // checked at once and at 99 ms, and tick(1) then reaches 100 so it can close.
                if (c.find) {
                    // It stays 100 ms with the button off.
                    closedEarly = !dialog.isVisible();
                    EXPECT_FALSE(static_cast<FindDlg &>(dialog).Command_Find->isEnabled());
                    tick(99);
                    closedEarly = closedEarly || !dialog.isVisible();
                    tick(1);
                }
                break;
            case Close::Esc:
                press(&dialog, Qt::Key_Escape);
                break;
            case Close::CloseBox:
                dialog.windowHandle()->close();
                break;
            }
        });
        // Returns only after the queued callback has closed the dialog.
        if (c.find)
            dialogs->FindDlg();
        else
            dialogs->LineEditDlg(kUrlCaption, kUrlComment, QString());
        EXPECT_FALSE(closedEarly);
        EXPECT_EQ(c.find ? findResult() : result(), c.expected);
        // Only the line input plays ir_end.wav on closing. The find dialog plays nothing.
        EXPECT_EQ(sounds, c.find ? QStringList() : QStringList{"ir_end.wav"});
        // After any way of closing, no hook stays set and no talking box stays attached.
        EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), nullptr);
    }
}

TEST_F(LineDialogs, FindSaysItsCaptionAsItOpensAndOnlyOnce)
{
    script.then([&](QDialog &dialog) {
        // Only the caption has been spoken by the time the callback runs, and speech was silenced
        // exactly once.
        EXPECT_EQ(spoken(), QStringList{caption(36)});
        EXPECT_EQ(dialog.windowTitle(), caption(36));
        EXPECT_EQ(static_cast<FindDlg &>(dialog).Command_Find->text(), caption(37));
        EXPECT_EQ(silenced, 1);
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), static_cast<FindDlg &>(dialog).Text_Key);
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->FindDlg();
}

// A second Enter in the moment after the first finds nothing to press: it and the other keys of that
// moment reach the window below, in order, once it takes the keys back.
TEST_F(LineDialogs, FastDoubleEnterGivesOneResultAndOneClose)
{
    int finished = 0;
    script.then([&](QDialog &dialog) {
        // Counts closes, to show the second Enter did not finish the dialog again.
        QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
        type(&dialog, "abc");
        press(&dialog, Qt::Key_Return);
        type(&dialog, "x");
        press(&dialog, Qt::Key_Return);
        press(&dialog, Qt::Key_Down);
        // Lets the 100 ms after the first Enter pass so the dialog closes.
        tick(100);
    });
    dialogs->FindDlg();
    EXPECT_EQ(findResult(), "abc");
    EXPECT_EQ(finished, 1);

    // A new window takes the hook after the dialog is gone. The buffered keys are replayed only
    // once events are processed, which is why the list is still empty first.
    QWidget below;
    below.show();
    QStringList keys;
    const auto hook = mKeyboardHook::Set_KeyboardHook(&below, true);
    QObject::connect(hook.get(), &KeyboardHookEvent::OnKeyEvent, [&](qint32 code, bool down, bool, bool, bool &) {
        keys << QString::number(code) + (down ? QStringLiteral(" down") : QStringLiteral(" up"));
    });
    EXPECT_TRUE(keys.isEmpty());
    QCoreApplication::processEvents();
    // In order: the release of the first Enter, then x, the second Enter and Down, each as a down
    // then an up.
    EXPECT_EQ(keys, QStringList({"13 up", "88 down", "88 up", "13 down", "13 up", "40 down", "40 up"}));
    // Released so the next test starts with no hook set.
    mKeyboardHook::Release_KeyboardHook();
}

TEST_F(LineDialogs, LineInputAnnouncesItselfAndKeepsTheStartingText)
{
    struct Case {
        QString comment;
        QString said;
    };
    for (const Case &c :
         {Case{kUrlComment, kUrlCaption + caption(2) + kUrlComment}, Case{"", kUrlCaption + caption(2)}}) {
        forget();
        result() = "left from before";
        script.then([&](QDialog &dialog) {
            EXPECT_EQ(spoken(), QStringList{c.said});
            // The announcement empties the result: closing without a word is no longer an old answer.
            EXPECT_EQ(result(), "");
            // The starting text passed in is shown in the box and returned unchanged on Enter.
            EXPECT_EQ(static_cast<LineEditDlg &>(dialog).Text_Msg->text(), "proxy.example:8080");
            press(&dialog, Qt::Key_Return);
        });
        dialogs->LineEditDlg(kUrlCaption, c.comment, "proxy.example:8080");
        EXPECT_EQ(result(), "proxy.example:8080");
    }
}

TEST_F(LineDialogs, FullWidthBlanksAreTrimmedToo)
{
    // trimBlanks strips the ideographic space U+3000 as well as ordinary blanks at both ends. It
    // keeps U+3000 inside the text, and a string of blanks alone becomes empty.
    EXPECT_EQ(LineEditDlg::trimBlanks(QStringLiteral("\u3000 http://a.example/ \u3000")), "http://a.example/");
    EXPECT_EQ(LineEditDlg::trimBlanks(QStringLiteral("a\u3000b")), QStringLiteral("a\u3000b"));
    EXPECT_EQ(LineEditDlg::trimBlanks(QStringLiteral("\u3000")), "");
}

TEST_F(LineDialogs, EscDuringACompositionKeepsTheDialog)
{
    script.then([&](QDialog &dialog) {
        QLineEdit *box = static_cast<LineEditDlg &>(dialog).Text_Msg;
        result() = "unchanged";
        // Esc while a preedit is open goes to the composition, so the dialog stays and the result
        // is untouched.
        compose(box, QStringLiteral("にほん"));
        press(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(result(), "unchanged");
        // Committing ends the composition, so the next Esc cancels the dialog and leaves kMark.
        compose(box, QString(), QStringLiteral("日本"));
        EXPECT_EQ(box->text(), QStringLiteral("日本"));
        press(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    dialogs->LineEditDlg(kUrlCaption, kUrlComment, QString());
    EXPECT_EQ(result(), kMark);
}

TEST_F(LineDialogs, HelpRoundTripLeavesTheDialogAsItWas)
{
    // The help text for this caption must exist, or the viewer check below would prove nothing.
    const QString help = HelpMenu::global().Get_DlgHelp(kUrlCaption);
    ASSERT_FALSE(help.isEmpty());
    QPointer<QDialog> input;
    script.then([&](QDialog &dialog) {
        input = &dialog;
        type(&dialog, "abc");
        // Speech so far is cleared, so spoken() in the next callback holds only what the viewer
        // says.
        hush();
        rig.engine.clearRecord();
        // Twice through the hook before the help is there: one viewer.
        auto &line = static_cast<LineEditDlg &>(dialog);
        line.mKeyEvent->FireGetMessage(112, true, false, false);
        line.mKeyEvent->FireGetMessage(112, true, false, false);
    });
    // Runs for the viewer opened from the dialog, before the dialog comes back.
    script.then([&](QDialog &viewer) {
        auto *v = qobject_cast<EditModeViewer *>(&viewer);
        ASSERT_TRUE(v);
        EXPECT_EQ(openViewers(), 1);
        EXPECT_EQ(viewer.windowTitle(), kUrlCaption + caption(4));
        // The viewer shows the help text with CRLF line ends turned into LF.
        EXPECT_EQ(v->Text_View->toPlainText(), QString(help).replace("\r\n", "\n"));
        EXPECT_EQ(spoken(), QStringList{kUrlCaption + caption(4)});
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), v->Text_View);
        // A value set while the viewer is open must survive the return, showing the dialog does
        // not announce itself or empty the result again.
        result() = "set while the help was open";
        press(&viewer, Qt::Key_Escape);
    });
    // Runs when the same line dialog is active again after the viewer closes.
    script.then([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, input.data());
        EXPECT_EQ(openViewers(), 0);
        auto &line = static_cast<LineEditDlg &>(dialog);
        // No second announcement, the result not emptied again, the text as it was, keys back here.
        EXPECT_EQ(spoken(), QStringList{kUrlCaption + caption(4)});
        EXPECT_EQ(result(), "set while the help was open");
        EXPECT_EQ(line.Text_Msg->text(), "abc");
        EXPECT_EQ(mKeyboardHook::currentEvent(), line.mKeyEvent);
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), line.Text_Msg);
        type(&dialog, "d");
        press(&dialog, Qt::Key_Return);
    });
    dialogs->LineEditDlg(kUrlCaption, kUrlComment, QString());
    EXPECT_EQ(result(), "abcd");
    // Two ir_end.wav sounds over the round trip, against one for a plain line input in the first
    // test.
    EXPECT_EQ(sounds, (QStringList{"ir_end.wav", "ir_end.wav"}));
}

TEST_F(LineDialogs, ACaptionWithoutHelpOpensAnEmptyViewerThatEndsByItself)
{
    // A caption with no help entry.
    const QString unknown = QStringLiteral("ヘルプのないダイアログ");
    script.then([&](QDialog &dialog) {
        hush();
        rig.engine.clearRecord();
        press(&dialog, Qt::Key_F1);
    });
    script.then([&](QDialog &viewer) {
        EXPECT_EQ(viewer.windowTitle(), unknown + caption(4));
        EXPECT_TRUE(static_cast<EditModeViewer &>(viewer).Text_View->toPlainText().isEmpty());
        // The empty viewer ends by itself while being read along, with no key pressed.
        readAlong(viewer, 10);
        EXPECT_FALSE(viewer.isVisible());
    });
    // Cancels the line dialog once the viewer is gone, so the result is kMark.
    script.then([&](QDialog &dialog) { press(&dialog, Qt::Key_Escape); });
    dialogs->LineEditDlg(unknown, QString(), QString());
    // The viewer's caption is spoken, followed by caption(7) when it ends by itself.
    EXPECT_EQ(spoken(), (QStringList{unknown + caption(4), caption(7)}));
    EXPECT_EQ(result(), kMark);
}

TEST_F(LineDialogs, NoSilencingInScreenReaderMode)
{
    // With screen reader mode on, opening the find dialog silences nothing.
    GlobalState::instance().ScreenReaderMode = true;
    script.then([&](QDialog &dialog) { press(&dialog, Qt::Key_Escape); });
    dialogs->FindDlg();
    EXPECT_EQ(silenced, 0);
}

} // namespace
