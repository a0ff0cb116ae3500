#include "MainLoopFixture.h"
#include "RecordingLines.h"
#include "core/CMenuData.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogServices.h"
#include "dialogs/TalkingDialogs.h"
#include "frame/CopyHandover.h"
#include "frame/SingleCopy.h"
#include "menu/MenuTexts.h"
#include "speech/ReadConv.h"
#include "speech/SpeakRoutine.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <utility>

namespace {

TEST_F(MainLoop, ReadsTheNextLineOnlyWhenSpeechIsDoneAndNothingIsBusy)
{
    start();
    GlobalState &g = GlobalState::instance();
    ASSERT_FALSE(g.m_SpeechDone);
    tick();
    EXPECT_EQ(readSteps(), 0);

    g.m_SpeechDone = true;
    form->keys().m_busy = true;
    tick();
    EXPECT_EQ(readSteps(), 0);
    form->keys().m_busy = false;
    tick();
    EXPECT_EQ(readSteps(), 1);
    EXPECT_FALSE(form->keys().m_busy);
    EXPECT_TRUE(form->Timer_Read.isActive());

    // A text counts as speaking from the moment it is handed over, until the engine reports its end.
    menu->text = QStringLiteral("ニュース");
    GlobalDef::Speak(menu->text, false, 0);
    tick();
    EXPECT_EQ(readSteps(), 1);
    ASSERT_TRUE(engine->finishNext());
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.m_SpeechDone);
    // The spoken text was shown in the text box while it played.
    EXPECT_EQ(form->messageText(), QStringLiteral(" ニュース"));
    tick();
    EXPECT_EQ(readSteps(), 2);
}

TEST_F(MainLoop, SpeakingIndicatorAndCountersFollowTheSpeechAndTheArticle)
{
    start();
    const auto speakColour = [this] { return form->Label_Speak->palette().color(QPalette::WindowText); };
    const QColor idle = speakColour();
    form->DirectSS1_AudioStart();
    EXPECT_EQ(speakColour(), QColor(0, 255, 255));
    form->DirectSS1_AudioStop();
    EXPECT_EQ(speakColour(), idle);
    EXPECT_EQ(menu->operations().last(), QStringLiteral("Stop_HelpRead"));

    RecordingLines lines;
    lines.current = 3;
    lines.count = 1234567;
    menu->lines = &lines;
    menu->readable = true;
    tick();
    EXPECT_EQ(form->DigitalD_Read->intValue(), 3);
    // A count wider than the display still shows in full.
    EXPECT_EQ(form->DigitalD_Total->intValue(), 1234567);
    EXPECT_FALSE(form->DigitalD_Total->checkOverflow(1234567));
    EXPECT_EQ(form->Label_Sel->text(), CStringTable::instance().Get_(10));
}

// Presses resolved 250 ms after the first one; two of the same key are a double press, and Esc or
// Back right after Enter takes the Enter back at once. Every key pressed meanwhile is acted on then,
// in the order the keys came, so a quick Enter then Down moves in what Enter opened.
TEST_F(MainLoop, ClickTimerActsOnEveryKeyOfItsWaitInOrder)
{
    const QString down = QStringLiteral("Stop_HelpRead; Stop_AutoRead(false); Select_(1,false,false,false)");
    const struct {
        QList<Qt::Key> keys;
        QString expected;
        bool takenBack = false;
    } cases[] = {
        {{Qt::Key_Return}, "Entry(false,false)"},
        {{Qt::Key_Return, Qt::Key_Return}, "Special"},
        {{Qt::Key_Return, Qt::Key_Return, Qt::Key_Return}, "Special; Entry(false,false)"},
        {{Qt::Key_Return, Qt::Key_Escape}, "", true},
        {{Qt::Key_Right, Qt::Key_Left}, "", true},
        {{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape}, "GoBack", true},
        {{Qt::Key_Escape}, "GoBack"},
        {{Qt::Key_Escape, Qt::Key_Escape}, "GoMain"},
        {{Qt::Key_Escape, Qt::Key_Return}, "GoBack; Entry(false,false)"},
        {{Qt::Key_F1}, "Help"},
        {{Qt::Key_F1, Qt::Key_F1}, ""},
        {{Qt::Key_Right}, "Entry(false,false)"},
        {{Qt::Key_Left, Qt::Key_Left}, "GoMain"},
        {{Qt::Key_Return, Qt::Key_Down}, "Entry(false,false); " + down},
        {{Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}, "Entry(false,false); " + down + "; Entry(false,false)"},
        {{Qt::Key_Return, Qt::Key_N, Qt::Key_Escape}, "Entry(false,false); JumpNewsSource; GoBack"},
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        finishSpeech();
        QCoreApplication::processEvents();
        menu->calls.clear();
        engine->clearRecord();
        for (Qt::Key key : c.keys)
            press(key);
        // An Enter taken back leaves nothing to wait for: it is answered at once.
        advance(c.takenBack ? 1 : 249);
        if (!c.takenBack) {
            EXPECT_TRUE(menu->operations().isEmpty());
        }
        advance(c.takenBack ? 0 : 1);
        EXPECT_EQ(menu->operations().join("; "), c.expected);
        EXPECT_EQ(spokenTexts().contains(widened(MenuTexts::kCancelled)), c.takenBack);
        EXPECT_EQ(form->keys().m_key_count, 0);
        EXPECT_TRUE(form->keys().heldKeys().isEmpty());
        EXPECT_FALSE(form->keys().Timer_Click.isActive());
    }
}

TEST_F(MainLoop, ClickActionsRefreshTheWindowAndEndOnTheExitEntry)
{
    start();
    menu->kijiTitle = QStringLiteral("今日のニュース");
    menu->index = 4;
    menu->vol = 7;
    menu->entryAnswer = 0;
    press(Qt::Key_Return);
    advance(250);
    EXPECT_EQ(form->windowTitle(), MainForm::programTitle() + QStringLiteral("     今日のニュース"));
    EXPECT_EQ(form->DigitalD_Vol->intValue(), 7);
    EXPECT_EQ(form->DigitalD_Read->intValue(), 4);
    EXPECT_EQ(form->List_Select->currentRow(), 3);
    EXPECT_TRUE(form->keys().m_end);
}

// A step of the main loop that lets events run holds the presses that came meanwhile, which act
// shortly after it; only the end of the program drops them.
TEST_F(MainLoop, PressesWhileBusyWaitForTheBusyStep)
{
    start();
    menu->calls.clear();
    form->keys().m_busy = true;
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    advance(250);
    EXPECT_TRUE(menu->operations().isEmpty());
    form->keys().m_busy = false;
    advance(KeyDispatch::BusyLookMs);
    EXPECT_EQ(menu->operations(), QStringList{"Special"});

    menu->calls.clear();
    form->keys().m_busy = true;
    form->keys().m_end = true;
    press(Qt::Key_Return);
    advance(250);
    EXPECT_EQ(form->keys().m_key_count, 0);
    EXPECT_FALSE(form->keys().Timer_Click.isActive());
    EXPECT_TRUE(menu->operations().isEmpty());
}

// A number typed before a press is jumped to before the press acts, also when the digit came while
// the press waited for the click timer or while a step was busy (a list loading lets keys in); one
// typed while a step was busy is jumped to once the step has ended, not left to the next key.
TEST_F(MainLoop, TypedNumbersAroundWaitsAreJumpedToInOrder)
{
    start();
    menu->itemNum = 20;
    menu->index = 1;
    menu->calls.clear();
    press(Qt::Key_Return);
    press(Qt::Key_5);
    press(Qt::Key_Return);
    advance(250);
    EXPECT_EQ(menu->operations(),
              (QStringList{"Entry(false,false)", "Select_(4,false,false,false)", "Entry(false,false)"}));

    // Keys that come while Enter's step runs (its list loading).
    const struct {
        QList<Qt::Key> keys;
        QStringList after;
    } cases[] = {
        {{Qt::Key_3}, {"Select_(2,false,false,false)"}},
        {{Qt::Key_3, Qt::Key_Return}, {"Select_(2,false,false,false)", "Entry(false,false)"}},
    };
    for (const auto &c : cases) {
        menu->index = 1;
        menu->calls.clear();
        menu->onEntry = [&] {
            menu->onEntry = nullptr;
            for (Qt::Key key : c.keys)
                press(key);
        };
        press(Qt::Key_Return);
        advance(250);
        EXPECT_EQ(menu->operations(), QStringList{"Entry(false,false)"});
        advance(400);
        EXPECT_EQ(menu->operations().mid(1), c.after);
        EXPECT_EQ(form->keys().m_number, 0);
        EXPECT_FALSE(form->keys().Timer_Number.isActive());
    }
}

// Keys reach the dialog they were typed for, at any pace: typed before the find dialog takes the
// focus (waiting for the window system still), held behind a press waiting for the click timer when
// the held key opens it, and Return and Esc in the moment the dialog closes act on the window after
// it, as if pressed just after.
TEST_F(MainLoop, KeysTypedAheadReachTheFindDialogAndKeysOfItsClosingTheWindow)
{
    start();
    DialogServices services;
    services.owner = form.get();
    services.playSound = [](const QString &) {};
    TalkingDialogs dialogs(services);
    ModalScript script;
    GlobalState &g = GlobalState::instance();
    // Keys already on their way to the window when F acts: they come while the dialog opens.
    QList<Qt::Key> typedAhead;
    menu->onFind = [&] {
        for (const Qt::Key key : std::exchange(typedAhead, {})) {
            const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString(QChar(key)).toLower();
            QCoreApplication::postEvent(form->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, {}, text));
            QCoreApplication::postEvent(form->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, {}, text));
        }
        form->Open_Dlg();
        dialogs.FindDlg();
        form->Close_Dlg();
    };
    const auto acted = [this] {
        QStringList ops = menu->operations();
        ops.removeAll(QStringLiteral("Stop_Read"));
        ops.removeAll(QStringLiteral("Stop_HelpRead"));
        return ops;
    };
    // The dialog closes 100 ms after its Return, which comes with the keys waiting for it once it is
    // in front: the clock moves on after them.
    const auto closing = [this](QDialog &) {
        QMetaObject::invokeMethod(form.get(), [] { advance(100); }, Qt::QueuedConnection);
    };

    const struct {
        const char *name;
        std::function<void()> keys;
        QString found;
        QStringList after;
    } cases[] = {
        {"typed ahead of the dialog",
         [&] {
             typedAhead = {Qt::Key_C, Qt::Key_T, Qt::Key_Return};
             press(Qt::Key_F);
         },
         "ct",
         {}},
        {"held behind a waiting press",
         [&] {
             for (Qt::Key key : {Qt::Key_Left, Qt::Key_F, Qt::Key_A, Qt::Key_B, Qt::Key_Return})
                 press(key);
             advance(250);
         },
         "ab",
         {"GoBack"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g.DlgResult2.clear();
        menu->calls.clear();
        script.then(closing);
        c.keys();
        QCoreApplication::processEvents();
        advance(250);
        EXPECT_EQ(g.DlgResult2, c.found);
        // Nothing typed for the dialog acted on the window: no continuous reading, no bookmarks, no Enter.
        QStringList expected = c.after;
        expected.insert(expected.isEmpty() ? 0 : 1, QStringLiteral("find"));
        EXPECT_EQ(acted(), expected);
    }

    // Return or Esc while the dialog closes: the search stands, and the key acts on the window after it.
    for (const auto &[key, after] : {std::pair{Qt::Key_Return, QStringLiteral("Entry(false,false)")},
                                     std::pair{Qt::Key_Escape, QStringLiteral("GoBack")}}) {
        SCOPED_TRACE(after.toStdString());
        g.DlgResult2.clear();
        menu->calls.clear();
        script.then([&, key = key](QDialog &dialog) {
            for (Qt::Key k : {Qt::Key_W, Qt::Key_Return})
                QTest::keyClick(dialog.windowHandle(), k);
            advance(99);
            QTest::keyClick(dialog.windowHandle(), key);
            advance(1);
        });
        press(Qt::Key_F);
        QCoreApplication::processEvents();
        advance(250);
        EXPECT_EQ(g.DlgResult2, QStringLiteral("w"));
        EXPECT_EQ(acted(), (QStringList{"find", after}));
    }
}

// Enter on a link, mail or feed line of the article acts on the line; Right enters as everywhere.
TEST_F(MainLoop, EnterOnALinkLineFollowsIt)
{
    start();
    RecordingLines lines;
    lines.message = QStringLiteral(" https://news.example/a\r\n");
    menu->lines = &lines;
    menu->menuNo = 66;
    const struct {
        Qt::Key key;
        qint16 lineType;
        QString expected;
    } cases[] = {
        {Qt::Key_Return, 1, "Do_ReadingAction(https://news.example/a,1,false)"},
        {Qt::Key_Return, 102, "Do_ReadingAction(https://news.example/a,102,false)"},
        {Qt::Key_Return, 301, "Do_ReadingAction(https://news.example/a,301,false)"},
        {Qt::Key_Return, 0, "Entry(false,false)"},
        {Qt::Key_Return, 3, "Entry(false,false)"},
        {Qt::Key_Right, 1, "Entry(false,false)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        lines.lineType = c.lineType;
        menu->calls.clear();
        press(c.key);
        advance(250);
        EXPECT_EQ(menu->operations().join("; "), c.expected);
        EXPECT_EQ(GlobalState::instance().CurLineType, c.lineType);
        EXPECT_EQ(GlobalState::instance().CurLineText, lines.message);
    }
}

TEST_F(MainLoop, TypedNumberJumpsToTheItem)
{
    start();
    menu->calls.clear();
    press(Qt::Key_1);
    press(Qt::Key_2);
    // As many digits as the item count: nothing more can follow.
    advance(1);
    EXPECT_EQ(menu->operations(), QStringList{"Select_(12,false,false,false)"});
    EXPECT_EQ(form->List_Select->currentRow(), 11);
    EXPECT_EQ(form->DigitalD_Read->intValue(), 12);

    menu->calls.clear();
    press(Qt::Key_7);
    advance(399);
    EXPECT_TRUE(menu->operations().isEmpty());
    advance(1);
    EXPECT_EQ(menu->operations(), QStringList{"Select_(-5,false,false,false)"});
    EXPECT_EQ(form->List_Select->currentRow(), 6);
}

// The exit sequence: colours back, placement saved, hook off, the chosen power-off, the end.
TEST_F(MainLoop, QEndsOnceTheFarewellHasBeenSpoken)
{
    for (bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown);
        form.reset();
        exitCodes.clear();
        powerOffs.clear();
        ASSERT_TRUE(ProgramKey::change(QStringLiteral("tolvane"), [](QSettings &key) { key.clear(); }));
        const QColor before = highlight();
        start();
        EXPECT_NE(highlight(), before);
        menu->exitAnswer = 0;
        menu->shutdown = shutdown;
        GlobalDef::Speak(QStringLiteral("さようなら"), false, 0);
        press(Qt::Key_Q);
        EXPECT_TRUE(form->keys().m_end);
        tick(5);
        EXPECT_TRUE(exitCodes.isEmpty());

        finishSpeech();
        tick();
        EXPECT_EQ(exitCodes, QList<int>{0});
        EXPECT_EQ(highlight(), before);
        EXPECT_TRUE(placementSaved());
        EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
        EXPECT_EQ(powerOffs, shutdown ? QList<qint32>{-1} : QList<qint32>{});
        EXPECT_FALSE(form->Timer_Read.isActive());
        EXPECT_TRUE(form->keys().m_busy);
    }
}

// Ctrl+Shift+Q ends even when the engine never reports the end of what it speaks.
TEST_F(MainLoop, CtrlShiftQEndsWithoutWaitingForSpeech)
{
    start();
    GlobalDef::Speak(QStringLiteral("長い文"), false, 0);
    menu->calls.clear();
    press(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(menu->operations().isEmpty());
    ASSERT_FALSE(GlobalState::instance().m_SpeechDone);
    tick();
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_TRUE(placementSaved());
}

// The exit entries' safety timer ends the program with everything the ordinary end does.
TEST_F(MainLoop, TerminateTimerEndsWithTheWholeExitSequence)
{
    const QColor before = highlight();
    start();
    menu->shutdown = true;
    GlobalDef::Speak(QStringLiteral("さようなら"), false, 0);
    form->keys().m_busy = true;
    form->Timer_Terminate.start();
    advance(6999);
    EXPECT_TRUE(exitCodes.isEmpty());
    advance(1);
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(highlight(), before);
    EXPECT_TRUE(placementSaved());
    EXPECT_EQ(powerOffs, QList<qint32>{-1});
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
}

// The close box asks the voice menu, which speaks its farewell; the window stays until it is spoken.
TEST_F(MainLoop, CloseBoxBecomesTheExitCommand)
{
    start();
    menu->exitAnswer = 1;
    EXPECT_TRUE(form->Form_QueryUnload(true));
    EXPECT_EQ(menu->operations().last(), QStringLiteral("JumpExit"));
    EXPECT_FALSE(form->keys().m_end);

    menu->exitAnswer = 0;
    EXPECT_TRUE(form->Form_QueryUnload(true));
    EXPECT_TRUE(form->keys().m_end);
    GlobalState::instance().m_SpeechDone = true;
    tick();
    EXPECT_EQ(exitCodes, QList<int>{0});

    // Any other close goes ahead without a question.
    menu->calls.clear();
    EXPECT_FALSE(form->Form_QueryUnload(false));
    EXPECT_TRUE(menu->operations().isEmpty());
}

// Any change of readconv.txt's date reloads the rules within 30 ticks and says so; deleting it does not.
TEST_F(MainLoop, ReloadsTheReadingRulesWhenTheirFileChanges)
{
    start();
    const QString caption = widened(CStringTable::instance().Get_(15));
    tick(30);
    engine->clearRecord();
    data.writeFile("readconv.txt", "/Tolvane/トルベイン/\n");
    QFile file(data.filePath("readconv.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    tick(29);
    EXPECT_TRUE(spokenTexts().isEmpty());
    tick();
    EXPECT_EQ(spokenTexts(), QStringList{caption});
    EXPECT_EQ(form->m_readconv->ruleCount(), 1);

    engine->clearRecord();
    QFile::remove(data.filePath("readconv.txt"));
    tick(60);
    EXPECT_TRUE(spokenTexts().isEmpty());
    EXPECT_EQ(form->m_readconv->ruleCount(), 1);
}

TEST_F(MainLoop, ContinuousReadingStepsOnlyWhenFreeAndSilent)
{
    start();
    GlobalState &g = GlobalState::instance();
    const struct {
        bool fixed;
        bool reading;
        bool speechDone;
        bool steps;
    } cases[] = {
        {false, false, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {false, false, false, false},
    };
    for (const auto &c : cases) {
        menu->calls.clear();
        menu->fixed = c.fixed;
        menu->reading = c.reading;
        g.m_SpeechDone = c.speechDone;
        form->Timer_AllRead_Timer();
        EXPECT_EQ(menu->operations().contains("Next_AllRead"), c.steps);
    }
}

} // namespace
