/*
 * Drives ClockTimer by hand: each test starts timers, moves the settable Clock and calls
 * ClockTimer::fireDue, then counts timeout signals to check firing at the full interval,
 * repeating, restarting, stopping, and a handler that deletes another timer.
 */
#include "platform/ClockTimer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTimerTest : public ::testing::Test
{
protected:
    // Pinning the clock makes every due time here an exact offset from noon.
    void SetUp() override { Clock::set(QDateTime(QDate(2024, 5, 1), QTime(12, 0))); }
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTimerTest, FiresWhenTheClockReachesItsTimeAndRepeats)
{
    ClockTimer timer(400);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start();
    Clock::advance(399);
    // At 399 of 400 ms the timer is one millisecond short, so nothing fires.
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 0);
    Clock::advance(1);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 1);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 1); // the next time is a whole interval later
    Clock::advance(400);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 2);
}

TEST_F(ClockTimerTest, StartAgainRestartsAndStopEnds)
{
    ClockTimer timer(250);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start();
    Clock::advance(200);
    // Restarting at 200 ms moves the due time to 200 + 250 = 450, so 400 fires nothing and 450
    // fires once.
    timer.start();
    Clock::advance(200);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 0);
    Clock::advance(50);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 1);

    timer.stop();
    EXPECT_FALSE(timer.isActive());
    Clock::advance(1000);
    ClockTimer::fireDue();
    EXPECT_EQ(fired, 1);
}

TEST_F(ClockTimerTest, AHandlerMayStopOrDeleteAnotherTimer)
{
    // The first fires first and deletes the second before its turn.
    ClockTimer first(10);
    auto *second = new ClockTimer(10);
    QObject::connect(&first, &ClockTimer::timeout, [&] {
        first.stop();
        delete second;
    });
    first.start();
    second->start();
    Clock::advance(10);
    ClockTimer::fireDue();
    EXPECT_FALSE(first.isActive());
}

} // namespace
