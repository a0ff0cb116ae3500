/*
 * Checks when TransferPace, started at 0 ms and fed samples of time and running byte total, calls
 * a transfer too slow: not before 60,000 ms, and after that only when under 10,240 bytes came in
 * the last ten seconds.
 */
#include "webtext/TransferPace.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

namespace {

TEST(TransferPace, GivesUpOnlyPastTheLimitAndBelowATrickleOverTheLastTenSeconds)
{
    using Samples = QList<QPair<qint64, qint64>>; // ms, total bytes
    struct Case {
        const char *what;
        Samples samples;
        // The time in ms given to tooSlow, on the same clock as the samples.
        qint64 askedAt;
        bool tooSlow;
    } cases[] = {
        {"nothing at all, within the limit", {}, 59999, false},
        {"nothing at all, at the limit", {}, 60000, true},
        {"a trickle past the limit", {{30000, 5000}, {55000, 9000}, {65000, 9100}}, 65000, true},
        {"a burst in the last ten seconds", {{30000, 100}, {61000, 20000}}, 65000, false},
        {"just under 10 KB in the window", {{55000, 1000}, {60000, 1000 + 10239}}, 65000, true},
        {"10 KB in the window", {{55000, 1000}, {60000, 1000 + 10240}}, 65000, false},
        {"a big page at a steady 2 KB/s", {{80000, 160000}, {90000, 180000}, {100000, 200000}}, 100000, false},
        {"a fast start, then a stall", {{5000, 5000000}, {70000, 5000000}}, 70000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TransferPace pace;
        pace.start(0);
        for (const auto &[ms, bytes] : c.samples)
            pace.record(ms, bytes);
        // In the trickle case the window from 55,000 to 65,000 ms holds 9,100 - 9,000 = 100 bytes,
        // so the transfer is too slow.
        EXPECT_EQ(pace.tooSlow(c.askedAt), c.tooSlow);
    }
}

} // namespace
