#include "platform/DownloadCancel.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>

namespace {

// A test that ends the program (Ctrl+Shift+Q) leaves downloads refused; the next test starts afresh.
class FreshDownloads : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { DownloadCancel::reset(); }
};

} // namespace

int main(int argc, char *argv[])
{
    // A zone that is neither UTC nor Japan's, so any hidden use of local time shows.
    setenv("TZ", "XST+03:30", 1);
    // Marks every test process and what it starts: the power-off library then refuses to run
    // anything real.
    setenv("TOLVANE_UNDER_TEST", "1", 1);
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDownloads);
    return RUN_ALL_TESTS();
}
