#include "DialogFixture.h"

#include "core/CSettings.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/LineEditDlg.h"
#include "speech/CShosaiYomi.h"
#include "speech/mSpeakTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// A box of its own in a window, talking through the seam the dialogs use, with the shipped readings.
class TalkingBox : public DialogFixture
{
protected:
    TalkingBox()
    {
        mSpeakTextBox::readings().InitInstance(QStringLiteral(TOLVANE_DATA));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        DialogSeams::attachTalkingBox(edit, &window);
        forget();
    }
    ~TalkingBox() override { DialogSeams::detachTalkingBox(); }

    // What was said last, with the width the speech path gives letters folded away.
    QString lastPlain() const { return last().normalized(QString::NormalizationForm_KC); }
    void setCaret(int pos)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
    }
    QString last() const { return spoken().isEmpty() ? QString() : spoken().constLast(); }

    QWidget window;
    QPlainTextEdit *edit = new QPlainTextEdit(&window);
};

TEST_F(TalkingBox, KeyDownSpeaksBeforeTheBoxActsAndKeyUpAfter)
{
    edit->setPlainText(QStringLiteral("one\ntwo\nthree"));
    setCaret(5); // after the "t" of "two"
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Said from the text before the key: the "t" it removed, at the start of its line.
    EXPECT_TRUE(last().startsWith(QStringLiteral("バック"))) << last().toStdString();
    EXPECT_TRUE(last().endsWith(QStringLiteral("ヒダリハシ"))) << last().toStdString();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\nwo\nthree"));

    // Down is read from where the box put the caret: the third line, its line break counted.
    forget();
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(lastPlain(), QStringLiteral("three"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(last(), QStringLiteral("下にはいけません"));
}

TEST_F(TalkingBox, PositionsMapBetweenTheBoxAndItsCrLfText)
{
    edit->setPlainText(QStringLiteral("ab\nあいう\ncd"));
    setCaret(6); // after あいう
    QTest::keyClick(edit, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(lastPlain(), QStringLiteral("2行目、7バイト目"));
    QTest::keyClick(edit, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(lastPlain(), QStringLiteral("全3行、14バイト"));
    // Select "cd" with Shift+End from the start of the last line; Shift's release reads it.
    setCaret(7);
    QTest::keyPress(edit, Qt::Key_Shift);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyRelease(edit, Qt::Key_Shift);
    EXPECT_EQ(lastPlain(), QStringLiteral("cd"));
    // The quote copy collapses the selection to its end, in the box's own positions.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("> cd"));
    EXPECT_EQ(edit->textCursor().position(), 9);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab\nあいう\ncd"));
}

TEST_F(TalkingBox, CompositionsAreReadAndCommitsNotEchoed)
{
    CSettings::instance().Set_(16, QStringLiteral("3"), true);
    edit->clear();
    QInputMethodEvent typing(QStringLiteral("かな"), {});
    QApplication::sendEvent(edit, &typing);
    EXPECT_FALSE(last().isEmpty());
    EXPECT_TRUE(mSpeakTextBox::IsComposing());
    QTextCharFormat highlighted;
    highlighted.setBackground(Qt::blue);
    QInputMethodEvent conversion(QStringLiteral("仮名"),
                                 {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 2, highlighted)});
    QApplication::sendEvent(edit, &conversion);
    const QString converted = last();
    EXPECT_NE(converted, QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("仮名"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(last(), QStringLiteral("かな"));
    EXPECT_FALSE(mSpeakTextBox::IsComposing());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("仮名"));

    // A box attached next starts with no composition, even one left in the middle of a conversion.
    QApplication::sendEvent(edit, &typing);
    QApplication::sendEvent(edit, &conversion);
    DialogSeams::attachTalkingBox(edit, &window);
    EXPECT_FALSE(mSpeakTextBox::IsComposing());
    forget();
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(last(), QStringLiteral("ヒダリハシ"));
}

TEST_F(TalkingBox, BadInputIsAnsweredAndTheTextLeftAlone)
{
    QString odd = QStringLiteral("a");
    odd += QChar(0);
    odd += QChar(0xD800); // a lone surrogate
    odd += QStringLiteral("\u00e9\u4e02b");
    edit->setPlainText(odd);
    const QString before = edit->toPlainText();
    for (int pos = 0; pos <= before.size(); ++pos) {
        setCaret(pos);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
            QTest::keyClick(edit, key);
    }
    QTest::keyClick(edit, Qt::Key_9, Qt::ControlModifier);
    EXPECT_TRUE(lastPlain().startsWith(QStringLiteral("最も長いギョーは1ギョーメ"))) << last().toStdString();
    EXPECT_EQ(edit->toPlainText(), before);
}

TEST_F(TalkingBox, TheLineInputSpeaksThroughIt)
{
    script.then([&](QDialog &dialog) {
        auto &line = static_cast<LineEditDlg &>(dialog);
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), line.Text_Msg);
        forget();
        type(&dialog, "a");
        EXPECT_EQ(line.Text_Msg->text(), QStringLiteral("a"));
        ASSERT_FALSE(spoken().isEmpty());
        press(&dialog, Qt::Key_Home);
        EXPECT_EQ(last(), QStringLiteral("ヒダリハシ"));
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->LineEditDlg(QStringLiteral("URL"), QStringLiteral("URL"), QString());
}

} // namespace
