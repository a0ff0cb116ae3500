/*
 * Checks that the test clock stays where it is set and moves only by advance, and that ColorRef
 * maps a Windows color value to QColor and back.
 */
#include "platform/Clock.h"
#include "platform/ColorRef.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, StandsWhereSetAndMovesOnlyWhenAdvanced)
{
    const QDateTime start(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    Clock::set(start);
    const qint64 elapsed = Clock::elapsedMs();
    EXPECT_EQ(Clock::now(), start);
    Clock::advance(2500);
    EXPECT_EQ(Clock::now(), start.addMSecs(2500));
    EXPECT_EQ(Clock::elapsedMs(), elapsed + 2500);
    Clock::reset();
    EXPECT_GT(Clock::now().date().year(), 2000);
}

TEST(ColorRef, KeepsWindowsByteOrder)
{
    // The low byte is red, so 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    EXPECT_EQ(ColorRef::toColor(0x00FF8040), QColor(0x40, 0x80, 0xFF));
    EXPECT_EQ(ColorRef::fromColor(QColor(0x40, 0x80, 0xFF)), 0x00FF8040u);
    EXPECT_EQ(ColorRef::fromColor(ColorRef::toColor(0x00123456)), 0x00123456u);
}

} // namespace
