#include "platform/UserKey.h"
#include "core/ProgramKey.h"

#include <QSettings>
#include <gtest/gtest.h>

// The stores below the frame read the program's per-user key through their own accessor.
TEST(UserKey, IsTheFramesProgramKey)
{
    EXPECT_EQ(UserKey::open()->fileName(), ProgramKey::open(QStringLiteral("tolvane"))->fileName());
}
