#include "frame/MainForm.h"
#include "RecordingVoiceMenu.h"
#include "frame/mKeyboardHook.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MainForm, OpensItsWindow)
{
    MainForm form;
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.windowTitle().isEmpty());
}

// Keys reach the voice menu while the window is active, and none of them moves the focus.
TEST(MainForm, TakesKeysWhileActive)
{
    RecordingVoiceMenu menu;
    MainForm form;
    form.keys().setVoiceMenu(&menu);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget *focus = form.focusWidget();
    ASSERT_NE(focus, nullptr);

    QTest::keyClick(form.windowHandle(), Qt::Key_N);
    QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(menu.joined(), QStringLiteral("JumpNewsSource; Jump_NextLink(false)"));
    EXPECT_EQ(form.focusWidget(), focus);

    form.SetEnable_Hook(false);
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    QTest::keyClick(form.windowHandle(), Qt::Key_N);
    EXPECT_EQ(menu.calls.size(), 2);
}

} // namespace
