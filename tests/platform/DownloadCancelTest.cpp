#include "platform/DownloadCancel.h"

#include "platform/MatchBudget.h"

#include <gtest/gtest.h>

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

} // namespace
