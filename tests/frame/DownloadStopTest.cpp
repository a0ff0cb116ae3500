#include "MainFormFixture.h"

#include "support/LoopbackHttpServer.h"
#include "webtext/CHttp.h"

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Enter starts a download that the server never finishes, with the voice menu busy meanwhile, as
// opening an article does; a key pressed while the client waits must end it. The time-outs are far
// beyond the test, and a watchdog ends the download should nothing else.
class DownloadStop : public MainFormFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        server.on("/article", HttpScript().contentLength(1000).piece("the first part").stall());
        http.InitInstance(QStringLiteral("UA"), QString(), 60000, 60000, 60000);
        start();
        menu->onEntry = [this] {
            menu->fixed = true;
            if (beforeDownload)
                beforeDownload();
            QString location;
            result = http.Get_Binary2(server.url(QStringLiteral("/article")), QString(), location);
            menu->fixed = false;
            ++downloads;
        };
    }

    // Enter, the click timer's tick, and `keys` once the server has the request.
    void enterAndPressMeanwhile(const std::function<void()> &keys)
    {
        // This round's request, not an earlier round's.
        const qsizetype before = server.requests().size();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.requests().size() <= before)
                return;
            poll.stop();
            keys();
        });
        poll.start(5);
        // Tied to the poll, so it never fires once this test is over.
        QTimer::singleShot(20000, &poll, [this] {
            watchdog = true;
            http.Cancel();
        });
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        advance(250);
        EXPECT_FALSE(poll.isActive()) << "the download ended before the key";
    }

    // Runs inside Enter's work, just before its download starts.
    std::function<void()> beforeDownload;
    LoopbackHttpServer server;
    CHttp http;
    QByteArray result = "not downloaded";
    int downloads = 0;
    bool watchdog = false;
};

TEST_F(DownloadStop, EscOrTheBackKeyFailsTheRunningDownload)
{
    // The Back key is Left here: the arrow keys are swapped.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Left}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        result = "not downloaded";
        enterAndPressMeanwhile([&] { QTest::keyClick(form->windowHandle(), key); });
        EXPECT_TRUE(result.isEmpty());
        EXPECT_FALSE(watchdog);
        EXPECT_FALSE(form->keys().m_end);
    }
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(server.requests().size(), 2);
    // The key only stopped the download: nothing else reached the voice menu.
    EXPECT_EQ(menu->calls.filter(QStringLiteral("GoBack")).size(), 0);
}

// Esc heard after Enter began to act but before its download started (the work let events run
// first) still stops that download: the stop counts from the key's work, not from the download.
TEST_F(DownloadStop, EscBeforeTheDownloadBeginsStopsIt)
{
    beforeDownload = [this] { QTest::keyClick(form->windowHandle(), Qt::Key_Escape); };
    // Ends with the test, so it never fires once the test is over.
    QTimer guard;
    QTimer::singleShot(5000, &guard, [this] {
        watchdog = true;
        http.Cancel();
    });
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    advance(250);
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_FALSE(watchdog);
    EXPECT_EQ(menu->calls.filter(QStringLiteral("GoBack")).size(), 0);
}

TEST_F(DownloadStop, CtrlShiftQEndsTheProgramDuringADownload)
{
    enterAndPressMeanwhile(
        [&] { QTest::keyClick(form->windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); });
    EXPECT_TRUE(result.isEmpty());
    EXPECT_FALSE(watchdog);
    EXPECT_FALSE(form->keys().m_busy);
    form->Timer_Read_Timer();
    EXPECT_EQ(exitCodes, QList<int>{0});
}

} // namespace
