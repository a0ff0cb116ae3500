/*
 * Checks that the main window opens with a title, and that keys typed into its active window reach
 * the voice menu without moving the focus, until the hook is switched off.
 */
#include "MainFormFixture.h"
#include "core/mKeyboardHook.h"

#include <QTest>

namespace {

class MainFormKeys : public MainFormFixture
{
};

TEST(MainForm, OpensItsWindow)
{
    MainForm form;
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.windowTitle().isEmpty());
}

// Keys reach the voice menu while the window is active, and none of them moves the focus.
TEST_F(MainFormKeys, TakesKeysWhileActive)
{
    start();
    QWidget *focus = form->focusWidget();
    ASSERT_NE(focus, nullptr);
    // Drops whatever start() recorded, so only the keys clicked below are compared.
    menu->calls.clear();

    QTest::keyClick(form->windowHandle(), Qt::Key_N);
    QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(menu->operations().join("; "), QStringLiteral("JumpNewsSource; Jump_NextLink(false)"));
    EXPECT_EQ(form->focusWidget(), focus);

    form->SetEnable_Hook(false);
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    QTest::keyClick(form->windowHandle(), Qt::Key_N);
    // With the hook off, N adds nothing to the two operations recorded before.
    EXPECT_EQ(menu->operations().size(), 2);
}

} // namespace
