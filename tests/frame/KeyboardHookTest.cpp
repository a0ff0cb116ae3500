/*
 * Checks the global keyboard hook in mKeyboardHook against a shown window with two line edits, the
 * first holding the focus. Each test installs the hook through `hook()`, which records every
 * callback in `seen` and, at the same index in `ctrlHeld`, whether `isKeyHeld(17)` was true at
 * that moment. The optional cancel function decides per key code whether the key is kept from the
 * focused control. Keys go in through QTest on the window's QWindow, or through CKeyTable's posted
 * events. TearDown releases the hook because it is static state that outlives each fixture.
 */
#include "core/KeyboardHookEvent.h"
#include "core/mKeyboardHook.h"
#include "frame/CKeyTable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// One hook callback as recorded; the defaulted == lets a whole expected sequence be compared with
// `seen` in a single EXPECT_EQ.
struct Seen {
    qint32 code;
    bool down;
    bool extension;
    bool alt;
    bool operator==(const Seen &) const = default;
};

// Lets gtest print a mismatched record readably, e.g. {88 down alt}, instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    return os << '{' << s.code << (s.down ? " down" : " up") << (s.extension ? " ext" : "") << (s.alt ? " alt" : "")
              << '}';
}

// A window with a text field holding the focus, as a dialog would have.
class KeyboardHook : public ::testing::Test
{
protected:
    // The second line edit gives the focus somewhere to go, so a Tab that is not swallowed would
    // show as a focus change. The wait for activation comes before setFocus, and an ASSERT failure
    // here skips the test body.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    // Release_KeyboardHook is a static call, so without it a hook would carry over into the next
    // test.
    void TearDown() override { mKeyboardHook::Release_KeyboardHook(); }

    // Hooks the window and records every key; `cancel` decides which are swallowed.
    std::shared_ptr<KeyboardHookEvent> hook(std::function<bool(qint32)> cancel = {}, bool no_chain = true)
    {
        // The returned event can be null (a null window gives nullptr), so the handler is
        // connected only when it exists.
        auto event = mKeyboardHook::Set_KeyboardHook(&window, no_chain);
        if (event) {
            QObject::connect(event.get(), &KeyboardHookEvent::OnKeyEvent,
                             [this, cancel](qint32 code, bool down, bool ext, bool alt, bool &Cancel) {
                                 seen.push_back({code, down, ext, alt});
                                 ctrlHeld.push_back(mKeyboardHook::isKeyHeld(17));
                                 // Without a cancel function the Cancel flag is left as it
                                 // arrived, so the key also reaches the control.
                                 if (cancel)
                                     Cancel = cancel(code);
                             });
        }
        return event;
    }

    // windowHandle() is null until the widget has been shown, which SetUp does first.
    QWindow *handle() { return window.windowHandle(); }

    QWidget window;
    QLineEdit *field = nullptr;
    QLineEdit *other = nullptr;
    std::vector<Seen> seen;
    std::vector<bool> ctrlHeld;
};

// One click gives exactly one press and one release; 88 is the code that the cancel tests below
// compare with 'X'.
TEST_F(KeyboardHook, SeesEachPressAndReleaseOnceBeforeTheControl)
{
    hook();
    QTest::keyClick(handle(), Qt::Key_X);
    EXPECT_EQ(seen, (std::vector<Seen>{{88, true, false, false}, {88, false, false, false}}));
    EXPECT_EQ(field->text(), QStringLiteral("x")); // not cancelled: the control has it too
}

TEST_F(KeyboardHook, CancelSwallowsTheKey)
{
    // X and Tab (code 9) are swallowed while Y gets through, so the field ends holding only "y".
    hook([](qint32 code) { return code == 'X' || code == 9; });
    QTest::keyClick(handle(), Qt::Key_X);
    QTest::keyClick(handle(), Qt::Key_Y);
    QTest::keyClick(handle(), Qt::Key_Tab);
    EXPECT_EQ(field->text(), QStringLiteral("y"));
    EXPECT_TRUE(field->hasFocus()); // Tab swallowed: the focus stayed
}

TEST_F(KeyboardHook, FlagsAltExtensionAndHeldModifiers)
{
    // Everything is cancelled so that nothing typed changes the field during the flag checks.
    hook([](qint32) { return true; });
    QTest::keyClick(handle(), Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(handle(), Qt::Key_Up);
    QTest::keyClick(handle(), Qt::Key_8, Qt::KeypadModifier);
    QTest::keyClick(handle(), Qt::Key_C, Qt::ControlModifier);
    // Alt+X gives Alt down, then X down and up with the alt flag set, then Alt up with the flag
    // cleared. Up arrow carries the extension flag, keypad 8 arrives as 104 without it, and Ctrl+C
    // wraps C in the Ctrl press and release.
    const std::vector<Seen> expected = {
        {18, true, false, true},  {88, true, false, true},  {88, false, false, true},  {18, false, false, false},
        {38, true, true, false},  {38, false, true, false}, {104, true, false, false}, {104, false, false, false},
        {17, true, false, false}, {67, true, false, false}, {67, false, false, false}, {17, false, false, false},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(ctrlHeld.size(), expected.size());
    // Index 9 is C's press, which falls between Ctrl down (8) and Ctrl up (11); index 4 is Up's
    // press, with no Ctrl down.
    EXPECT_TRUE(ctrlHeld[9]); // Ctrl+C: Ctrl held while C is handled
    EXPECT_FALSE(ctrlHeld[4]);
}

TEST_F(KeyboardHook, HeldKeyRepeatsAsKeyDowns)
{
    hook();
    QTest::keyPress(handle(), Qt::Key_J);
    // Platforms that report a release before each repeat flag it as auto-repeat; it is not a release.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier, QString(), true);
    // A release sent with autorepeat=true must leave no record: the expected list holds two downs
    // and a single up.
    QCoreApplication::sendEvent(handle(), &repeatRelease);
    QTest::keyPress(handle(), Qt::Key_J);
    QTest::keyRelease(handle(), Qt::Key_J);
    EXPECT_EQ(seen, (std::vector<Seen>{{74, true, false, false}, {74, true, false, false}, {74, false, false, false}}));
}

TEST_F(KeyboardHook, RunsBeforeShortcuts)
{
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &window);
    int activated = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++activated; });

    hook();
    QTest::keyClick(handle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(activated, 1);
    // Index 0 is Ctrl's press, so D's press must come at index 1.
    EXPECT_EQ(seen.at(1), (Seen{68, true, false, false}));
    // The shortcut firing must not produce a second hook call for D.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Seen{68, true, false, false}), 1);

    seen.clear();
    // A second hook() replaces the first and swallows D, so the shortcut count stays at 1.
    hook([](qint32 code) { return code == 'D'; });
    QTest::keyClick(handle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(activated, 1); // the hook took it
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Seen{68, true, false, false}), 1);
}

TEST_F(KeyboardHook, OneHookAtATime)
{
    EXPECT_EQ(mKeyboardHook::Set_KeyboardHook(nullptr, true), nullptr);

    auto first = hook();
    std::vector<Seen> secondSeen;
    // With no_chain false, isChaining() reports true for the hook that replaced the first.
    auto second = mKeyboardHook::Set_KeyboardHook(&window, false);
    QObject::connect(second.get(), &KeyboardHookEvent::OnKeyEvent, [&](qint32 code, bool down, bool, bool, bool &) {
        secondSeen.push_back({code, down, false, false});
    });
    EXPECT_TRUE(mKeyboardHook::isChaining());
    QTest::keyClick(handle(), Qt::Key_X);
    EXPECT_TRUE(seen.empty()); // the replaced object stays silent though its holder keeps it
    EXPECT_EQ(secondSeen.size(), 2u);

    // A window without a module gets nothing, and the previous hook is gone all the same.
    EXPECT_EQ(mKeyboardHook::Set_KeyboardHook(nullptr, true), nullptr);
    QTest::keyClick(handle(), Qt::Key_X);
    EXPECT_EQ(secondSeen.size(), 2u);

    // The field holds three x's, one for each click made while nothing was cancelling.
    hook();
    mKeyboardHook::Release_KeyboardHook();
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    QTest::keyClick(handle(), Qt::Key_X);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(field->text(), QStringLiteral("xxx"));
}

TEST_F(KeyboardHook, SentKeysArriveThroughTheHook)
{
    hook([](qint32) { return true; });
    CKeyTable table;
    table.InitInstance();
    // The last argument set to true wraps key 115 in an Alt press and release, with the alt flag
    // on every record except the final release.
    table.Emit_Command2(115, false, false, true);
    // CKeyTable posts its keys, so they are delivered here before `seen` is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(
        seen,
        (std::vector<Seen>{
            {18, true, false, true}, {115, true, false, true}, {115, false, false, true}, {18, false, false, false}}));

    seen.clear();
    ctrlHeld.clear();
    table.Emit_Command(QStringLiteral("ctrl+shift+q"));
    QCoreApplication::sendPostedEvents();
    // Modifiers are pressed in the order the text names them and released in reverse order.
    EXPECT_EQ(seen, (std::vector<Seen>{{17, true, false, false},
                                       {16, true, false, false},
                                       {81, true, false, false},
                                       {81, false, false, false},
                                       {16, false, false, false},
                                       {17, false, false, false}}));
    // Index 2 is q's press, made while Ctrl and Shift are both down.
    EXPECT_TRUE(ctrlHeld[2]);
}

} // namespace
