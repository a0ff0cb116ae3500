#include "platform/DownloadCancel.h"

#include "platform/AwaitedWork.h"
#include "platform/MatchBudget.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A stop asked after a key's work began, but before a page's scan in it started, stops that scan
// (the stop came between the download and the scan). A key acted on inside that work is work of
// its own, which an earlier stop does not touch; the outer work's start holds again after it.
TEST(KeyWork, StopsCountFromTheStartOfTheKeysWork)
{
    const DownloadCancel::KeyWork key;
    DownloadCancel::request();
    MatchBudget scan;
    qint64 now = MatchBudget::coarseMs();
    bool going = true;
    for (int step = 0; step < 5 && going; ++step)
        going = scan.keepGoing(++now);
    EXPECT_TRUE(scan.stopped());
    {
        const DownloadCancel::KeyWork inner;
        EXPECT_FALSE(DownloadCancel::stoppedSince(DownloadCancel::generation()));
    }
    EXPECT_TRUE(DownloadCancel::stoppedSince(DownloadCancel::generation()));
}

// A step beside the program that the caller stops waiting for (Esc while a page is decoded) hears
// that it was given up, and ends rather than running on with nobody waiting.
TEST(AwaitedWork, AStepNoLongerWaitedForHearsItAndEnds)
{
    const quint64 generation = DownloadCancel::generation();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(50, [] { DownloadCancel::request(); });
    const std::optional<int> made = AwaitedWork::run<int>(
        [ended] {
            const QDeadlineTimer most(20000);
            while (!AwaitedWork::givenUp() && !most.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended->store(!most.hasExpired());
            return 1;
        },
        generation);
    EXPECT_FALSE(made);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended->load(); }, 5000));
    EXPECT_FALSE(AwaitedWork::givenUp());
}

} // namespace
