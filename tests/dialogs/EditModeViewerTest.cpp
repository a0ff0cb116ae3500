/*
 * Checks the edit-mode viewer that TalkingDialogs opens over a text. In automatic mode it speaks
 * the title, reads the lines after a caller's CR LF position, then says caption 7, plays
 * ir_end.wav and closes. A key or F1 stops the reading, and activation brings the caret back.
 * Manual mode gives a delayed help once, after five quiet seconds. Placement is kept across
 * openings, bad input still opens, and large fonts grow the window and wrap lines. Each test
 * queues its steps on `script` before the call that opens the modal dialog, and checks the record
 * after that call returns.
 */
#include "DialogFixture.h"

#include "core/GlobalState.h"
#include "core/ProgramKey.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/EditModeViewer.h"
#include "sources/HelpMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The text starts with CR LF, so the first line is empty, and position 0 stands on it; reading
// then begins at 第一行.
const QString kLines = QStringLiteral("\r\n第一行\r\n第二行\r\n第三行");
const QString kTitle = QStringLiteral("記事の表示");

class Viewer : public DialogFixture
{
protected:
    // This cast holds only because every dialog handed to these scripts is the viewer itself.
    static EditModeViewer &viewer(QDialog &dialog) { return static_cast<EditModeViewer &>(dialog); }
};

TEST_F(Viewer, ReadsTheLinesAfterTheStartThenSaysTheEndAndCloses)
{
    struct Case {
        const char *name;
        qint32 cur_pos;
        QStringList lines;
    };
    // Positions count in the caller's text, whose line ends are CR LF.
    const QList<Case> cases = {
        {"from the top: the empty first line is the start", 0, {"第一行", "第二行", "第三行"}},
        {"from the second line", qint32(kLines.indexOf("第二行")), {"第三行"}},
        {"a negative position is the top", -5, {"第一行", "第二行", "第三行"}},
        // The box itself says where the caret stands when Down finds no line.
        {"past the end", 1000, {"カイギョー"}},
    };
    // Each case clears the speech record and the sounds, so its expectations start from nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        sounds.clear();
        // The script runs while the modal call is still open; the checks after the call see the
        // dialog already closed.
        script.then([&](QDialog &dialog) {
            EXPECT_EQ(spoken(), QStringList{kTitle});
            EXPECT_TRUE(viewer(dialog).isAutomatic());
            readAlong(dialog, 20);
            EXPECT_FALSE(dialog.isVisible());
        });
        // In the second case the position is 7: two for CR LF, three for 第一行 and two more for CR
        // LF. That is the start of 第二行, and only the line after it, 第三行, is read.
        dialogs->EditModeViewer(kLines, kTitle, c.cur_pos, true);
        EXPECT_EQ(spoken(), QStringList{kTitle} + c.lines + QStringList{caption(7)});
        EXPECT_EQ(sounds, QStringList{"ir_end.wav"});
        // After closing, no talking box stays attached.
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), nullptr);
    }
}

TEST_F(Viewer, AnEmptyOrOneLineTextEndsToo)
{
    // The texts are empty, a single line without a line end, and a lone CR LF.
    for (const QString &text : {QString(), QStringLiteral("一行だけ"), QStringLiteral("\r\n")}) {
        SCOPED_TRACE(text.toStdString());
        forget();
        script.then([&](QDialog &dialog) {
            readAlong(dialog, 10);
            EXPECT_FALSE(dialog.isVisible());
        });
        dialogs->EditModeViewer(text, kTitle, 0, true);
        // Only the first and last utterances are checked, since what is said between depends on
        // the text.
        EXPECT_EQ(spoken().first(), kTitle);
        EXPECT_EQ(spoken().last(), caption(7));
    }
}

TEST_F(Viewer, AKeyStopsTheReadingUntilTheNextActivation)
{
    script.then([&](QDialog &dialog) {
        readAlong(dialog, 1);
        EXPECT_EQ(spoken(), (QStringList{kTitle, "第一行"}));
        press(&dialog, Qt::Key_Right);
        readAlong(dialog, 10);
        // The box reads the character Right reached, and no further line is read.
        EXPECT_EQ(spoken().mid(0, 2), (QStringList{kTitle, "第一行"}));
        // Three in all: the title, the first line and the box's reading of the character.
        EXPECT_EQ(spoken().size(), 3);
        EXPECT_TRUE(dialog.isVisible());
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, true);
    // Closing by Escape still plays the end sound.
    EXPECT_EQ(sounds, QStringList{"ir_end.wav"});
}

TEST_F(Viewer, EachActivationGoesBackToWhereReadingStood)
{
    script.then([&](QDialog &dialog) {
        EditModeViewer &v = viewer(dialog);
        readAlong(dialog, 2);
        EXPECT_EQ(spoken(), (QStringList{kTitle, "第一行", "第二行"}));
        const int reached = v.Text_View->textCursor().position();
        press(&dialog, Qt::Key_Up);
        // Up moves the caret away from where reading stood, so restoring it on activation can be
        // told apart.
        EXPECT_NE(v.Text_View->textCursor().position(), reached);

        // Another window in front takes the viewer's hook away; coming back puts the caret where
        // reading stood, says the caption again and reads on.
        QWidget other(&dialog, Qt::Window);
        other.show();
        other.activateWindow();
        // Activation reaches the application asynchronously, so the test waits for it instead of
        // checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
        EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
        other.hide();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        EXPECT_EQ(v.Text_View->textCursor().position(), reached);
        EXPECT_EQ(mKeyboardHook::currentEvent(), v.mKeyEvent);
        readAlong(dialog, 1);
        // After the box's reading of the line Up reached.
        EXPECT_EQ(spoken().mid(4), (QStringList{kTitle, "第三行"}));
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, true);
}

TEST_F(Viewer, EscDuringTheEndMessageClosesAtOnce)
{
    script.then([&](QDialog &dialog) {
        // Steps on for at most ten rounds, until the end message is the last thing handed to the
        // engine.
        for (int i = 0; i < 10 && spoken().last() != caption(7); ++i) {
            hush();
            tick(100);
        }
        ASSERT_EQ(spoken().last(), caption(7));
        // One pending utterance means the end message is still speaking when Escape comes.
        ASSERT_EQ(rig.engine.pendingCount(), 1);
        const int stops = rig.engine.stopCount();
        press(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // A rising stop count shows that Escape cut the end message short instead of waiting for
        // it.
        EXPECT_GT(rig.engine.stopCount(), stops);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, true);
}

TEST_F(Viewer, ManualModeGivesTheDelayedHelpOnceAfterFiveQuietSeconds)
{
    const QString delayed = HelpMenu::global().Get_DlgHelp(QStringLiteral("遅延ヘルプ"));
    // An empty help item would make the comparisons below pass without showing any help was
    // spoken.
    ASSERT_FALSE(delayed.isEmpty());
    struct Case {
        const char *name;
        bool autoRead;
        QString setting24;
    };
    // In the second case automatic reading is asked for, yet setting 24 at 1 still leaves the
    // viewer in manual mode.
    for (const Case &c : {Case{"asked for", false, "0"}, Case{"the screen reader reads boxes", true, "1"}}) {
        SCOPED_TRACE(c.name);
        setting(24, c.setting24);
        forget();
        script.then([&](QDialog &dialog) {
            EXPECT_FALSE(viewer(dialog).isAutomatic());
            hush();
            // The help is due exactly 5000 ms after speech ends: nothing at 4999, the help at
            // 5000.
            tick(4999);
            EXPECT_EQ(spoken(), QStringList{kTitle});
            tick(1);
            EXPECT_EQ(spoken(), (QStringList{kTitle, delayed}));
            hush();
            // A further 20 seconds of quiet brings no second help.
            tick(20000);
            EXPECT_EQ(spoken(), (QStringList{kTitle, delayed}));
            // Manual: the caret stays where the user puts it.
            EXPECT_EQ(viewer(dialog).Text_View->textCursor().position(), 0);
            press(&dialog, Qt::Key_Escape);
        });
        dialogs->EditModeViewer(kLines, kTitle, 0, c.autoRead);
    }
}

TEST_F(Viewer, NoDelayedHelpWhileSpeechGoesOn)
{
    script.then([&](QDialog &dialog) {
        // These five seconds pass while the title still speaks, and the quiet that follows brings
        // no help either.
        tick(5000);
        hush();
        tick(20000);
        EXPECT_EQ(spoken(), QStringList{kTitle});
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, false);
}

TEST_F(Viewer, F1SpeaksTheHelpOfTheTextOrOfTheViewer)
{
    const QString ownHelp = HelpMenu::global().Get_DlgHelp(QStringLiteral("編集モードビューア"));
    const QString findHelp = HelpMenu::global().Get_DlgHelp(caption(36));
    struct Case {
        QString title;
        QString said;
    };
    // Each case pairs a viewer title with the single utterance F1 is expected to give for it.
    const QList<Case> cases = {
        {caption(38), caption(38) + caption(4) + caption(3) + HelpMenu::global().Get_DlgHelp(caption(38))},
        {caption(36) + caption(4), caption(39) + ownHelp},
    };
    for (const Case &c : cases) {
        forget();
        script.then([&](QDialog &dialog) {
            hush();
            // Cleared after the title ends, so only what F1 says is compared.
            rig.engine.clearRecord();
            press(&dialog, Qt::Key_F1);
            EXPECT_EQ(spoken(), QStringList{c.said});
            // F1 ends the automatic reading too.
            hush();
            readAlong(dialog, 5);
            EXPECT_EQ(spoken(), QStringList{c.said});
            press(&dialog, Qt::Key_Escape);
        });
        // The text shown does not matter here; only the title decides what F1 says.
        dialogs->EditModeViewer(findHelp, c.title, 0, true);
    }
}

TEST_F(Viewer, PlacementIsKeptAcrossOpenings)
{
    const QRect placed(110, 120, 500, 300);
    script.then([&](QDialog &dialog) {
        dialog.setGeometry(placed);
        // Closing stores the placement set just before.
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, false);
    const auto key = ProgramKey::open(QStringLiteral("tolvane"));
    // The width is stored as a string under FormLocation/EditModeViewer.
    EXPECT_EQ(key->value("FormLocation/EditModeViewer/Width").toString(), "500");

    QRect seen;
    script.then([&](QDialog &dialog) {
        seen = dialog.geometry();
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->EditModeViewer(kLines, kTitle, 0, false);
    EXPECT_EQ(seen.size(), placed.size());
    // The second opening takes back both the stored size and the stored top-left corner.
    EXPECT_EQ(seen.topLeft(), placed.topLeft());
}

TEST_F(Viewer, BadInputStillOpensSpeaksAndCloses)
{
    // A placement off every screen, 10 MB holding NUL and lone surrogates, no sound file.
    ASSERT_TRUE(ProgramKey::change(QStringLiteral("tolvane"), [](QSettings &key) {
        // These coordinates are far off any screen, yet the dialog is expected to come up
        // intersecting the primary screen.
        key.setValue("FormLocation/EditModeViewer/Left", "-90000");
        key.setValue("FormLocation/EditModeViewer/Top", "-90000");
        key.setValue("FormLocation/EditModeViewer/Width", "400");
        key.setValue("FormLocation/EditModeViewer/Height", "300");
    }));
    // QStringLiteral keeps the embedded NUL, which the box is expected to show as U+FFFD between 前
    // and 後.
    QString text = QStringLiteral("前\0後\r\n");
    text += QChar(0xD800);
    text += QStringLiteral("\r\n");
    text += QChar(0xDC00);
    const QString line = QString(100, QLatin1Char('x')) + QStringLiteral("\r\n");
    // Each line is 102 characters, so 10485760 / 102 gives 102801 copies, a little under 10 MB of
    // characters.
    text += line.repeated(10 * 1024 * 1024 / line.size());
    DialogServices real;
    // A default DialogServices takes the place of the counting one, so this dialog's sound goes
    // through the services' own playback.
    TalkingDialogs withSound(real);
    script.then([&](QDialog &dialog) {
        EXPECT_EQ(spoken(), QStringList{kTitle});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_TRUE(screen.intersects(dialog.geometry()));
        const QString shown = viewer(dialog).Text_View->document()->firstBlock().text();
        EXPECT_EQ(shown, QStringLiteral("前\uFFFD後"));
        press(&dialog, Qt::Key_Escape);
    });
    withSound.EditModeViewer(text, kTitle, 0, true);
}

TEST_F(Viewer, GrowsWithALargeFontUpToTheScreen)
{
    QSize at11;
    for (const QString &points : {QStringLiteral("11"), QStringLiteral("20"), QStringLiteral("48")}) {
        SCOPED_TRACE(points.toStdString());
        setting(21, points);
        QSize seen;
        QRect shown;
        script.then([&](QDialog &dialog) {
            seen = dialog.size();
            shown = dialog.frameGeometry();
            press(&dialog, Qt::Key_Escape);
        });
        dialogs->EditModeViewer(kLines, kTitle, 0, false);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The whole frame must lie within the available area of the primary screen at every font
        // size.
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " on " << screen.width() << "x" << screen.height();
        if (points == "11") {
            at11 = seen;
            continue;
        }
        // For example, at 20 points the scale is 20 / 11 ≈ 1.82. A width of 400 at 11 points then
        // must reach at least int(727.3) − 1 = 726, unless the screen is narrower.
        const double scale = points.toDouble() / 11;
        // In step with the font, or as large as the screen leaves room for beside a window's frame.
        constexpr int kFrameRoom = 40;
        // The −1 absorbs rounding; kFrameRoom leaves space for the frame when the screen caps the
        // size.
        EXPECT_GE(seen.width(), qMin(int(at11.width() * scale) - 1, screen.width() - kFrameRoom));
        EXPECT_GE(seen.height(), qMin(int(at11.height() * scale) - 1, screen.height() - kFrameRoom));
    }
}

TEST_F(Viewer, AtLargeFontsLinesWrapAndAreStillReadOnceEach)
{
    const QString longLine = QStringLiteral("長い行の文です。").repeated(40);
    // The leading CR LF puts the long line in the second block, which is why the layout check
    // starts from firstBlock().next().
    const QString text = QStringLiteral("\r\n") + longLine + QStringLiteral("\r\n第二行");
    for (const QString &points : {QStringLiteral("11"), QStringLiteral("28")}) {
        SCOPED_TRACE(points.toStdString());
        setting(21, points);
        forget();
        script.then([&](QDialog &dialog) {
            QPlainTextEdit *box = viewer(dialog).Text_View;
            // Wrapping to the widget width is expected at 28 points only.
            EXPECT_EQ(box->lineWrapMode() == QPlainTextEdit::WidgetWidth, points == "28");
            if (points == "28") {
                // The long line takes several rows of the screen, and nothing goes past the right edge.
                EXPECT_GT(box->document()->firstBlock().next().layout()->lineCount(), 1);
                EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
            }
            readAlong(dialog, 20);
        });
        dialogs->EditModeViewer(text, kTitle, 0, true);
        // However many rows the long line takes, it is spoken once, whole.
        EXPECT_EQ(spoken(), (QStringList{kTitle, longLine, QStringLiteral("第二行"), caption(7)}));
    }
}

} // namespace
