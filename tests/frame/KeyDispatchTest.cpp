/*
 * Drives KeyDispatch with real key events sent to a small window while it is hooked to the
 * keyboard. Each test checks what a recording voice menu is asked to do, which presses are queued
 * for the click timer, and whether each key is taken or left to the focused control. Time is the
 * pinned Clock, and timers fire only when after advances it, so the click wait and the 400 ms
 * number wait are tested at their exact edges. The views give the dispatch the list, text box,
 * counter and counting callbacks it mirrors moves into. Typed digits build a number that jumps
 * relative to the menu's index, either on its timer or just before a following key that acts.
 */
#include "frame/KeyDispatch.h"
#include "RecordingVoiceMenu.h"
#include "core/mKeyboardHook.h"
#include "platform/Clock.h"
#include "platform/DownloadCancel.h"

#include <QLCDNumber>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The control that holds the focus; it notes every key that reaches it.
class FocusProbe : public QWidget
{
public:
    // Strong focus lets the probe hold the focus, so any key the dispatch lets through lands here.
    explicit FocusProbe(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    // Only the key code is recorded, because the tests ask only whether a given key arrived.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

using Queue = QList<int>;

// A main window in miniature: the focus on the probe, an item list, the text box and the counter, with
// the dispatch hooked to the keyboard and the recording voice menu behind it.
class KeyDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        auto *layout = new QVBoxLayout(&window);
        probe = new FocusProbe(&window);
        list = new QListWidget(&window);
        text = new QPlainTextEdit(&window);
        counter = new QLCDNumber(6, &window);
        // Twenty items, fewer than the thirty the cursor test gives the menu, so moves past the
        // last row can be checked.
        for (int i = 1; i <= 20; ++i)
            list->addItem(QStringLiteral("item %1").arg(i));
        text->setReadOnly(true);
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("line %1").arg(i);
        text->setPlainText(lines.join(QLatin1Char('\n')));
        // Three hundred lines in an 80-pixel box give the vertical scroll bar a range for the page
        // keys.
        text->setFixedHeight(80);
        for (QWidget *w : {static_cast<QWidget *>(probe), static_cast<QWidget *>(list), static_cast<QWidget *>(text),
                           static_cast<QWidget *>(counter)})
            layout->addWidget(w);
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        // Keys are sent to the window handle, so the window must be active before any test clicks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        probe->setFocus();

        // The menu and views are set before the hook is enabled, so the first key already finds
        // them.
        keys.setVoiceMenu(&menu);
        KeyDispatch::Views views;
        views.Text_Msg = text;
        views.List_Select = list;
        views.DigitalD_Read = counter;
        views.Update_Tree = [this] { ++treeUpdates; };
        views.Update_List = [this] { ++listUpdates; };
        views.Show_Counter = [this](qint32 current, qint32 total) { counters << qMakePair(current, total); };
        // Digit echoes are expected to be unforced and of kind 0.
        views.Speak = [this](const QString &t, bool force, int kind) {
            EXPECT_FALSE(force);
            EXPECT_EQ(kind, 0);
            spoken << t;
        };
        keys.setViews(views);
        // The hook is on for every test; TearDown turns it off before the fixture is destroyed.
        keys.SetEnable_Hook(true);
    }
    void TearDown() override
    {
        keys.SetEnable_Hook(false);
        Clock::reset();
    }

    void click(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to the window rather than to a widget, so it passes the dispatch first and
        // reaches the focused probe only if not taken.
        QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
    }
    void type(const char *digits)
    {
        for (const char *d = digits; *d; ++d)
            click(Qt::Key_0 + (*d - '0'));
    }
    Queue queue() const
    {
        Queue q;
        // Only the first m_key_count entries of m_key_queue are live.
        for (int i = 0; i < keys.m_key_count; ++i)
            q << int(keys.m_key_queue[size_t(i)]);
        return q;
    }
    void after(qint64 ms)
    {
        // The clock moves first, so fireDue sees every ClockTimer whose time has now come.
        Clock::advance(ms);
        ClockTimer::fireDue();
    }

    QWidget window;
    FocusProbe *probe = nullptr;
    QListWidget *list = nullptr;
    QPlainTextEdit *text = nullptr;
    QLCDNumber *counter = nullptr;
    // Declared after window, so it is built after and destroyed before the widgets it works on.
    KeyDispatch keys{&window};
    RecordingVoiceMenu menu;
    int treeUpdates = 0;
    int listUpdates = 0;
    QList<QPair<qint32, qint32>> counters;
    QStringList spoken;
};

struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    qint16 menuNo;
    // Copied to menu.fixed.
    bool busy;
    // Copied to menu.allRead.
    bool allRead;
    QString calls; // what the voice menu hears, in order
    Queue queued;
    bool taken; // the key never reaches the focused control
    // Whether m_end must be set after the key, as Ctrl+Shift+Q does.
    bool ends = false;
};

TEST_F(KeyDispatchTest, EveryKeyOfTheTable)
{
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // A cursor move: help reading and automatic reading stop first (searching backwards going up).
    const auto moved = [](int by) {
        return QStringLiteral("Stop_HelpRead; Stop_AutoRead(%1); Select_(%2,false,false,false)")
            .arg(by < 0 ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(by);
    };
    // Queued codes: Right and L give 1, Left and H give 2, F1 gives 4, Return and keypad Enter
    // give 5, and Escape gives 6. An added modifier a key does not expect leaves that key to the
    // control.
    const Case cases[] = {
        // Cursor moves and unread jumps.
        {Qt::Key_Down, none, 1, false, false, moved(1), {}, true},
        {Qt::Key_J, none, 1, false, false, moved(1), {}, true},
        {Qt::Key_Down, shift, 1, false, false, moved(10), {}, true},
        {Qt::Key_J, ctrl, 1, false, false, moved(100), {}, true},
        {Qt::Key_Down, ctrlShift, 1, false, false, "Jump_NextUnread(false)", {}, true},
        {Qt::Key_Up, none, 66, false, false, moved(-1), {}, true},
        {Qt::Key_K, none, 1, false, false, moved(-1), {}, true},
        {Qt::Key_K, shift, 1, false, false, moved(-10), {}, true},
        {Qt::Key_Up, ctrl, 1, false, false, moved(-100), {}, true},
        {Qt::Key_K, ctrlShift, 1, false, false, "Jump_NextUnread(true)", {}, true},
        {Qt::Key_Down, alt, 1, false, false, "", {}, false},
        {Qt::Key_Comma, none, 65, false, false, "Jump_NextUnread(true)", {}, true},
        {Qt::Key_Comma, ctrl, 65, false, false, "Jump_NextUnread(true)", {}, true},
        {Qt::Key_Less, shift, 65, false, false, "", {}, false},
        {Qt::Key_Period, none, 65, false, false, "Jump_NextUnread(false)", {}, true},
        // Presses for the click timer (Right enters: setting 10 is "0").
        {Qt::Key_Return, none, 1, false, false, "", {5}, true},
        {Qt::Key_Enter, pad, 1, false, false, "", {5}, true},
        {Qt::Key_Return, shift, 1, false, false, "", {}, false},
        {Qt::Key_Escape, none, 1, false, false, "", {6}, true},
        {Qt::Key_F1, none, 1, false, false, "", {4}, true},
        {Qt::Key_Left, none, 1, false, false, "", {2}, true},
        {Qt::Key_H, none, 1, false, false, "", {2}, true},
        {Qt::Key_Right, none, 1, false, false, "", {1}, true},
        {Qt::Key_L, none, 1, false, false, "", {1}, true},
        {Qt::Key_L, ctrl, 1, false, false, "", {}, false},
        // Links, paragraphs, first and last.
        {Qt::Key_Tab, none, 66, false, false, "Jump_NextLink(false)", {}, true},
        {Qt::Key_Backtab, shift, 66, false, false, "Jump_NextLink(true)", {}, true},
        {Qt::Key_Tab, ctrl, 66, false, false, "", {}, false},
        {Qt::Key_Space, none, 66, false, false, "Jump_NextParagraph(false)", {}, true},
        {Qt::Key_Space, shift, 66, false, false, "Jump_NextParagraph(true)", {}, true},
        {Qt::Key_Home, none, 1, false, false, "Go_First", {}, true},
        {Qt::Key_Home, shift, 1, false, false, "Go_First", {}, true},
        {Qt::Key_G, none, 1, false, false, "Go_First", {}, true},
        {Qt::Key_G, shift, 1, false, false, "Go_Bottom", {}, true},
        {Qt::Key_End, none, 1, false, false, "Go_Bottom", {}, true},
        {Qt::Key_End, shift, 1, false, false, "Go_Bottom", {}, true},
        {Qt::Key_Home, ctrl, 1, false, false, "", {}, false},
        {Qt::Key_PageDown, none, 66, false, false, "", {}, true},
        {Qt::Key_PageUp, none, 66, false, false, "", {}, true},
        // Letters.
        {Qt::Key_A, none, 65, false, false, "Start_AllRead", {}, true},
        {Qt::Key_A, ctrl, 64, false, false, "Add", {}, true},
        {Qt::Key_B, none, 1, false, false, "JumpBookMark", {}, true},
        {Qt::Key_B, ctrl, 66, false, false, "Open_HonbunURL", {}, true},
        {Qt::Key_C, ctrl, 66, false, false, "Clip", {}, true},
        {Qt::Key_C, none, 66, false, false, "", {}, false},
        {Qt::Key_D, none, 2, false, false, "Delete", {}, true},
        {Qt::Key_E, none, 1, false, false, "edit", {}, true},
        {Qt::Key_F, none, 65, false, false, "find", {}, true},
        {Qt::Key_F, ctrl, 65, false, false, "find", {}, true},
        {Qt::Key_Slash, none, 65, false, false, "find", {}, true},
        {Qt::Key_F, shift, 65, false, false, "", {}, false},
        {Qt::Key_I, none, 1, false, false, "JumpNBookMark", {}, true},
        {Qt::Key_I, ctrl, 65, false, false, "Read_AllInfo", {}, true},
        {Qt::Key_M, none, 1, false, false, "JumpBBookMark", {}, true},
        {Qt::Key_N, none, 1, false, false, "JumpNewsSource", {}, true},
        {Qt::Key_O, none, 1, false, false, "JumpConfig", {}, true},
        {Qt::Key_P, none, 1, false, false, "JumpAudioConfig(27)", {}, true},
        {Qt::Key_S, none, 1, false, false, "JumpAudioConfig(26)", {}, true},
        {Qt::Key_S, ctrl, 66, false, false, "Add_ScrapBook", {}, true},
        {Qt::Key_V, none, 1, false, false, "JumpAudioConfig(25)", {}, true},
        {Qt::Key_Q, none, 1, false, false, "JumpExit", {}, true},
        {Qt::Key_Q, ctrlShift, 1, false, false, "", {}, true, true},
        {Qt::Key_R, none, 65, false, false, "Reload", {}, true},
        {Qt::Key_R, ctrl, 65, false, false, "Change_ReadState", {}, true},
        {Qt::Key_U, none, 1, false, false, "Jump_URLInput", {}, true},
        {Qt::Key_U, ctrl, 66, false, false, "Clip_TitleURL", {}, true},
        {Qt::Key_Y, none, 66, false, false, "Open_EditModeViewer", {}, true},
        {Qt::Key_Z, none, 1, false, false, "Jump_Google", {}, true},
        {Qt::Key_W, none, 1, false, false, "", {}, false},
        {Qt::Key_Q, ctrl | alt | shift, 1, false, false, "", {}, false},
        // Moving bookmarks.
        {Qt::Key_Plus, pad, 2, false, false, "Move_BM(1)", {}, true},
        {Qt::Key_Plus, pad | shift, 2, false, false, "Move_BM(10)", {}, true},
        {Qt::Key_Plus, pad | ctrl, 2, false, false, "Move_BM(100)", {}, true},
        {Qt::Key_Minus, pad, 2, false, false, "Move_BM(-1)", {}, true},
        {Qt::Key_Minus, pad | shift, 2, false, false, "Move_BM(-10)", {}, true},
        {Qt::Key_Minus, pad | ctrl, 2, false, false, "Move_BM(-100)", {}, true},
        {Qt::Key_Plus, shift, 2, false, false, "", {}, false},
        // While the voice menu is busy only Ctrl+Shift+Q acts; the table's keys are still kept away.
        {Qt::Key_Down, none, 1, true, false, "", {}, true},
        {Qt::Key_Return, none, 1, true, false, "", {}, true},
        {Qt::Key_Q, none, 1, true, false, "", {}, true},
        {Qt::Key_Q, ctrlShift, 1, true, false, "", {}, true, true},
        {Qt::Key_Down, none, 1, true, true, "", {}, true},
        // Continuous reading: any key but A stops it silently, except in the article being read.
        {Qt::Key_Down, none, 65, false, true, moved(1) + QStringLiteral("; Stop_AllRead(true)"), {}, true},
        {Qt::Key_W, none, 64, false, true, "Stop_AllRead(true)", {}, false},
        {Qt::Key_Shift, none, 2, false, true, "Stop_AllRead(true)", {}, false},
        {Qt::Key_A, none, 65, false, true, "Stop_AllRead(false)", {}, true},
        // Ctrl's own press stops it before Ctrl+A registers the feed.
        {Qt::Key_A, ctrl, 65, false, true, "Stop_AllRead(true); Add", {}, true},
        {Qt::Key_Down, none, 66, false, true, moved(1), {}, true},
        {Qt::Key_Return, none, 66, false, true, "", {5}, true},
    };
    for (const Case &c : cases) {
        // Every failure names its case by key, modifiers in hex, menu number and flags.
        SCOPED_TRACE(testing::Message() << "key " << QKeySequence(c.key).toString().toStdString() << " mods "
                                        << std::hex << c.mods.toInt() << std::dec << " menu " << c.menuNo
                                        << (c.busy ? " busy" : "") << (c.allRead ? " reading all" : ""));
        // Each case resets the menu, the queue, the end flag and the probe, so no case sees
        // another's result; moves start from index 3.
        menu.calls.clear();
        menu.menuNo = c.menuNo;
        menu.fixed = c.busy;
        menu.allRead = c.allRead;
        menu.index = 3;
        keys.m_key_count = 0;
        keys.m_end = false;
        probe->keys.clear();

        click(c.key, c.mods);

        EXPECT_EQ(menu.joined(), c.calls);
        EXPECT_EQ(queue(), c.queued);
        // A taken key must be absent from the probe, and a key let through must be present.
        EXPECT_EQ(probe->keys.contains(c.key), !c.taken);
        EXPECT_EQ(keys.m_end, c.ends);
        // No key may move the focus away from the probe.
        EXPECT_EQ(window.focusWidget(), probe);
    }
}

TEST_F(KeyDispatchTest, SettingTenSwapsLeftAndRightOnly)
{
    // With reverseLR off, Left and H give 1 and Right and L give 2, the opposite of the table,
    // while Return and Escape keep 5 and 6.
    menu.reverseLR = false;
    for (int key : {Qt::Key_Left, Qt::Key_H, Qt::Key_Right, Qt::Key_L, Qt::Key_Return, Qt::Key_Escape})
        click(key);
    EXPECT_EQ(queue(), (Queue{1, 1, 2, 2, 5, 6}));
}

TEST_F(KeyDispatchTest, PressesWaitForOneClickTimerTick)
{
    int ticks = 0;
    QObject::connect(&keys.Timer_Click, &ClockTimer::timeout, [&] { ++ticks; });
    // The first Return starts Timer_Click.
    click(Qt::Key_Return);
    EXPECT_TRUE(keys.Timer_Click.isActive());
    after(200);
    click(Qt::Key_Return); // a running timer is not restarted
    // At 249 ms after the first press there is no tick yet; at 250 ms there is one, so the wait
    // counts from the first press.
    after(49);
    EXPECT_EQ(ticks, 0);
    after(1);
    EXPECT_EQ(ticks, 1);
    // Both presses stay queued for that single tick.
    EXPECT_EQ(queue(), (Queue{5, 5}));
    // Only the first press hints at its answer: a second one makes it a double press.
    EXPECT_EQ(menu.clickHints, QStringList{"enter"});
}

TEST_F(KeyDispatchTest, TheFirstPressOfAClickHintsAtItsAnswer)
{
    // Right enters and Left goes back by default; help has nothing to hint.
    const QList<QPair<int, QStringList>> cases = {
        {Qt::Key_Return, {"enter"}}, {Qt::Key_Right, {"enter"}}, {Qt::Key_L, {"enter"}}, {Qt::Key_Escape, {"back"}},
        {Qt::Key_Left, {"back"}},    {Qt::Key_H, {"back"}},      {Qt::Key_F1, {}},
    };
    for (const auto &[key, hints] : cases) {
        SCOPED_TRACE(key);
        menu.clickHints.clear();
        // Emptying the queue and stopping the timer makes each press a first press.
        keys.m_key_count = 0;
        keys.Timer_Click.stop();
        click(key);
        EXPECT_EQ(menu.clickHints, hints);
        // The hint acts on nothing.
        EXPECT_TRUE(menu.calls.filter(QStringLiteral("Entry")).isEmpty());
        EXPECT_TRUE(menu.calls.filter(QStringLiteral("GoBack")).isEmpty());
    }
}

TEST_F(KeyDispatchTest, CursorMovesMirrorInTheWindow)
{
    menu.itemNum = 30;
    menu.index = 4;
    // Index 4 moves to 5: the list shows row 4 and the counter 5, so the row is one below the
    // index.
    click(Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_EQ(counter->intValue(), 5);
    EXPECT_EQ(treeUpdates, 1);
    // The last key release shows the counters.
    ASSERT_FALSE(counters.isEmpty());
    // The current item and the item count, recorded on the key release.
    EXPECT_EQ(counters.last(), qMakePair(5, 30));

    // The counter reads 30 while row 4 stays, because the list has no row for it.
    click(Qt::Key_Down, Qt::ControlModifier); // item 30: beyond the 20 entries of the list, which stays
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_EQ(counter->intValue(), 30);

    click(Qt::Key_End);
    // Ctrl+Down and End add one tree update each, three in all.
    EXPECT_EQ(treeUpdates, 3);
}

TEST_F(KeyDispatchTest, ExitAndBookmarkAnswers)
{
    menu.exitAnswer = 0;
    // With exitAnswer 0, Q sets m_end.
    click(Qt::Key_Q);
    EXPECT_TRUE(keys.m_end);

    // moveAnswer is still false here, so the bookmark move does not refresh the list.
    click(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(listUpdates, 0);
    menu.moveAnswer = true;
    click(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(listUpdates, 1);
}

TEST_F(KeyDispatchTest, PageKeysScrollTheTextBox)
{
    QScrollBar *bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    click(Qt::Key_PageDown);
    // The scroll is posted, so posted events are sent before the bar is read.
    QCoreApplication::sendPostedEvents();
    const int afterDown = bar->value();
    EXPECT_GT(afterDown, 0);
    click(Qt::Key_PageDown);
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(bar->value(), afterDown);
    click(Qt::Key_PageUp);
    click(Qt::Key_PageUp);
    QCoreApplication::sendPostedEvents();
    // Two pages up after two pages down returns to the top.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(probe->keys.isEmpty());
}

TEST_F(KeyDispatchTest, TypedNumberJumpsAfterItsTimer)
{
    menu.itemNum = 150;
    menu.index = 5;
    // Each digit is echoed on its own, and m_number builds up to 12 with a 400 ms timer.
    type("12");
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(keys.m_number, 12);
    EXPECT_EQ(keys.Timer_Number.interval(), 400);
    after(399);
    EXPECT_TRUE(menu.calls.isEmpty());
    after(1);
    // 12 - 5 = 7, so the jump is relative to the index.
    EXPECT_EQ(menu.joined(), QStringLiteral("Select_(7,false,false,false)")); // relative, onto item 12
    EXPECT_EQ(listUpdates, 1);
    EXPECT_EQ(keys.m_number, 0);
    EXPECT_FALSE(keys.Timer_Number.isActive());

    // As many digits as the item count: no further digit can follow, so the jump comes at once.
    menu.calls.clear();
    click(Qt::Key_1, Qt::KeypadModifier);
    click(Qt::Key_2, Qt::KeypadModifier);
    click(Qt::Key_3, Qt::KeypadModifier);
    // 150 has three digits, so after the third the wait drops to 1 ms; from index 12, 123 - 12 =
    // 111.
    EXPECT_EQ(keys.Timer_Number.interval(), 1);
    after(1);
    EXPECT_EQ(menu.joined(), QStringLiteral("Select_(111,false,false,false)"));
}

// A number typed just before another key is never lost: a key that acts has the jump made first,
// so it acts on the item typed; a key that does nothing leaves the number to its timer.
TEST_F(KeyDispatchTest, KeysAfterATypedNumberFollowItsJump)
{
    const QString jumpThenDown = QStringLiteral(
        "Select_(3,false,false,false); Stop_HelpRead; Stop_AutoRead(false); Select_(1,false,false,false)");
    menu.itemNum = 150;
    menu.index = 1;
    type("4");
    click(Qt::Key_Down);
    // From index 1, typed 4 gives Select_(3) to reach 4, and Down then moves to 5.
    EXPECT_EQ(menu.joined(), jumpThenDown);
    EXPECT_EQ(menu.index, 5);
    after(400);
    // The jump used up the number, so its timer adds nothing.
    EXPECT_EQ(menu.joined(), jumpThenDown);

    // Enter waits for the click timer on the item typed.
    menu.calls.clear();
    type("9");
    click(Qt::Key_Return);
    // From index 5, typed 9 gives Select_(4) before Return's press is queued.
    EXPECT_EQ(menu.joined(), QStringLiteral("Select_(4,false,false,false)"));
    EXPECT_EQ(queue(), Queue{5});
    keys.takeBurst();

    // A key of no command, Shift's own release, and Shift+digit (which types nothing).
    menu.calls.clear();
    type("7");
    click(Qt::Key_W);
    QTest::keyPress(window.windowHandle(), Qt::Key_Shift);
    QTest::keyClick(window.windowHandle(), Qt::Key_2, Qt::ShiftModifier);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Shift);
    // None of W, Shift or Shift+2 acts, so the 7 waits for its timer.
    EXPECT_TRUE(menu.calls.isEmpty());
    after(400);
    // From index 9, 7 - 9 = -2.
    EXPECT_EQ(menu.joined(), QStringLiteral("Select_(-2,false,false,false)"));
    EXPECT_EQ(keys.m_number, 0);
}

TEST_F(KeyDispatchTest, ReleasesWhileBusy)
{
    menu.itemNum = 150;
    type("4");
    // The timer is stopped by hand, so the busy part can check it does not start again.
    keys.Timer_Number.stop();
    counters.clear();

    // The frame busy: a release neither restarts the timer nor drops the number, but shows the counters.
    keys.m_busy = true;
    click(Qt::Key_5);
    EXPECT_FALSE(keys.Timer_Number.isActive());
    click(Qt::Key_W);
    EXPECT_EQ(keys.m_number, 45);
    EXPECT_EQ(counters.size(), 2);
    keys.m_busy = false;

    // The voice menu busy: keys are ignored altogether.
    menu.fixed = true;
    click(Qt::Key_6);
    click(Qt::Key_W);
    EXPECT_EQ(keys.m_number, 45);
    EXPECT_EQ(counters.size(), 2);
    EXPECT_FALSE(keys.Timer_Number.isActive());
}

// Esc and the Back key stop reading, and also a download that runs meanwhile, though the voice menu is
// busy with it; Ctrl+Shift+Q refuses every download, so that nothing holds the end.
TEST_F(KeyDispatchTest, KeysThatStopReadingStopDownloads)
{
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool reverseLR;
        bool stops;
    } cases[] = {
        {Qt::Key_Escape, {}, true, true},       {Qt::Key_Left, {}, true, true},  {Qt::Key_H, {}, true, true},
        {Qt::Key_Right, {}, false, true},       {Qt::Key_L, {}, false, true},    {Qt::Key_Right, {}, true, false},
        {Qt::Key_Left, {}, false, false},       {Qt::Key_Up, {}, true, false},   {Qt::Key_B, {}, true, false},
        {Qt::Key_Return, {}, true, false},      {Qt::Key_Escape, Qt::ShiftModifier, true, false},
        {Qt::Key_Q, Qt::ControlModifier, true, false},
    };
    // The menu is busy in every case, so no call and no queued press is expected; only the
    // download generation shows whether a key stopped anything.
    menu.fixed = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString() + (c.reverseLR ? " reversed" : ""));
        menu.reverseLR = c.reverseLR;
        // A changed generation means a download was stopped. With reverseLR on, Left and H stop
        // downloads; with it off, Right and L do.
        const quint64 before = DownloadCancel::generation();
        click(c.key, c.mods);
        EXPECT_EQ(DownloadCancel::generation() != before, c.stops);
        EXPECT_FALSE(DownloadCancel::refusing());
    }
    EXPECT_TRUE(menu.calls.isEmpty());
    EXPECT_EQ(keys.m_key_count, 0);

    // Only Ctrl+Shift+Q turns refusing on, and it also sets m_end.
    click(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(DownloadCancel::refusing());
    EXPECT_TRUE(keys.m_end);
}

TEST_F(KeyDispatchTest, TypedNumberStopsAtTheThirtyTwoBitLimit)
{
    struct {
        const char *typed;
        qint32 number;
        int spokenDigits;
    } cases[] = {
        {"2147483647", 2147483647, 10},
        {"21474836470", 2147483647, 10},
        {"2147483648", 214748364, 9},
        {"0000042", 42, 7},
    };
    menu.itemNum = 5;
    // A number stops at 2147483647, and an eleventh digit is dropped unspoken. In "2147483648" the
    // last digit would pass the limit, leaving 214748364 and nine spoken digits. Leading zeros are
    // spoken though they add nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        keys.m_number = 0;
        spoken.clear();
        type(c.typed);
        EXPECT_EQ(keys.m_number, c.number);
        EXPECT_EQ(spoken.size(), c.spokenDigits);
    }

    // A held digit types once per repeat until the next would pass the limit.
    keys.m_number = 0;
    spoken.clear();
    // Of twelve repeats, nine nines make 999999999; a tenth would pass 2147483647, so the last
    // three are dropped unspoken.
    for (int i = 0; i < 12; ++i)
        QTest::keyPress(window.windowHandle(), Qt::Key_9);
    QTest::keyRelease(window.windowHandle(), Qt::Key_9);
    EXPECT_EQ(keys.m_number, 999999999);
    EXPECT_EQ(spoken.size(), 9);
}

} // namespace
