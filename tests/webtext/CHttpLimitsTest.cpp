#include "HttpClientFixture.h"

#include "platform/Clock.h"
#include "platform/DownloadCancel.h"

#include <QTimer>

#include <functional>

namespace {

// Downloads that must end although the server never ends them: the user stops them, the program
// ends, or they run long at less than a trickle. The clock is the test's; the server is scripted.
class ClientLimits : public HttpClientTest
{
protected:
    static constexpr qint32 kLongMs = 60000;

    ClientLimits()
    {
        Clock::set(QDateTime(QDate(2024, 6, 12), QTime(10, 0), Qt::UTC));
        // Only a stop ends a stalled wait: the time-outs are far beyond the test.
        http.InitInstance(QString::fromLatin1(kUserAgent), QString(), kLongMs, kLongMs, kLongMs);
    }
    ~ClientLimits() override
    {
        Clock::reset();
        DownloadCancel::reset();
    }

    // Get_Binary2 of `target`, with `during` run once from the event loop as soon as `ready` holds
    // while the download waits. A watchdog ends the download should nothing else; it must not be needed.
    QByteArray getWhile(const QByteArray &target, const std::function<bool()> &ready,
                        const std::function<void()> &during)
    {
        bool watchdog = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!ready())
                return;
            poll.stop();
            during();
        });
        poll.start(5);
        // Tied to the poll, so it never fires once this download is over and its client gone.
        QTimer::singleShot(20000, &poll, [&] {
            watchdog = true;
            http.Cancel();
        });
        QString location = QStringLiteral("unchanged");
        const QByteArray got = http.Get_Binary2(server.url(QString::fromLatin1(target)), QString(), location);
        EXPECT_FALSE(poll.isActive()) << "the download ended before it was stopped";
        EXPECT_FALSE(watchdog) << "only the watchdog ended the download";
        if (got.isEmpty()) {
            EXPECT_EQ(location, QStringLiteral("unchanged"));
        }
        EXPECT_FALSE(http.IsDownloading());
        return got;
    }
    // Once the first part of the body has been read, while the client waits for the rest.
    std::function<bool()> bodyStarted()
    {
        return [this] { return !progress.isEmpty(); };
    }

    // A body of `pieces` pieces of `size` bytes, `delayMs` apart, announced in full.
    static HttpScript paced(int pieces, qsizetype size, int delayMs)
    {
        HttpScript script;
        script.contentLength(qint64(pieces) * size);
        for (int i = 0; i < pieces; ++i)
            script.piece(pattern(size), i == 0 ? 0 : delayMs);
        return script;
    }
};

TEST_F(ClientLimits, AStopRequestFailsTheDownloadRunningThen)
{
    server.on("/stalled", HttpScript().contentLength(100).piece("first part").stall());
    server.on("/silent", HttpScript().delayHead(kLongMs));
    server.on("/page", HttpScript().body("whole page"));
    // While the rest of the body is awaited, and while the head is.
    EXPECT_EQ(getWhile("/stalled", bodyStarted(), [] { DownloadCancel::request(); }), QByteArray());
    EXPECT_EQ(getWhile(
                  "/silent", [this] { return server.requests().size() == 2; }, [] { DownloadCancel::request(); }),
              QByteArray());
    // A request made while nothing downloads stops no later download.
    DownloadCancel::request();
    EXPECT_EQ(get(QStringLiteral("/page")), QByteArray("whole page"));
}

TEST_F(ClientLimits, AProgramThatEndsRefusesEveryDownload)
{
    server.on("/stalled", HttpScript().contentLength(100).piece("first part").stall());
    server.on("/page", HttpScript().body("whole page"));
    EXPECT_EQ(getWhile("/stalled", bodyStarted(), [] { DownloadCancel::refuseAll(); }), QByteArray());
    const int connections = server.connectionCount();
    EXPECT_EQ(get(QStringLiteral("/page")), QByteArray());
    QString option;
    QString location;
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/page")), QString(), location, option), QString());
    EXPECT_EQ(server.connectionCount(), connections);
}

TEST_F(ClientLimits, GivesUpOnATrickleOnlyPastTheOverallLimit)
{
    struct Case {
        const char *what;
        HttpScript script;
        qint64 msPerRead; // how far the clock moves at each read
        bool whole;
    } cases[] = {
        // A byte at a time, two seconds apart: past a minute it is given up, long before its end.
        {"a byte every two seconds", paced(2000, 1, 2), 2000, false},
        // Eight kilobytes a second for a hundred seconds: a big page at a useful rate is never cut.
        {"a useful rate past the limit", paced(100, 8192, 2), 1000, true},
        // Slow, but done within the limit.
        {"a trickle within the limit", paced(20, 10, 2), 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.on("/paced", c.script);
        qint64 reads = 0;
        GlobalDef_ex::setProgressReporter([&](qint64, qint64) {
            ++reads;
            Clock::advance(c.msPerRead);
        });
        const qint64 before = Clock::elapsedMs();
        const QByteArray got = get(QStringLiteral("/paced"));
        const qint64 total = qint64(c.script.pieces().size()) * c.script.pieces().first().bytes.size();
        if (c.whole) {
            EXPECT_EQ(got.size(), total);
        } else {
            EXPECT_TRUE(got.isEmpty());
            // Given up soon after the limit, not at the end of the body.
            EXPECT_GE(Clock::elapsedMs() - before, 60000);
            EXPECT_LE(Clock::elapsedMs() - before, 80000);
            EXPECT_LT(reads, 100);
        }
    }
}

TEST_F(ClientLimits, ABodyBeyondTheCapFails)
{
    // An endless body: more than the cap, without a length; and a length beyond the cap.
    const QByteArray mebibyte(1024 * 1024, 'x');
    HttpScript endless;
    endless.noContentLength();
    for (qint64 sent = 0; sent <= CHttp::kMaxBody; sent += mebibyte.size())
        endless.piece(mebibyte);
    server.on("/endless", endless);
    server.on("/huge", HttpScript().contentLength(CHttp::kMaxBody + 1).body("small"));
    EXPECT_EQ(get(QStringLiteral("/endless")), QByteArray());
    EXPECT_EQ(get(QStringLiteral("/huge")), QByteArray());
}

} // namespace
