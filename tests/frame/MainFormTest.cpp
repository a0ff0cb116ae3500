#include "frame/MainForm.h"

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

} // namespace
