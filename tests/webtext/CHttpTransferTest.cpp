#include "HttpClientFixture.h"

#include "support/HangingPort.h"
#include "webtext/HttpParams.h"
#include "webtext/HttpTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

using ClientTransfer = HttpClientTest;

TEST_F(ClientTransfer, AnswersAsTheServerDelivers)
{
    struct Case {
        const char *what;
        HttpScript script;
        qsizetype expected; // bytes of pattern(...) the client must return; -1: the download fails
        bool progress;      // whether the length was known
    };
    const QByteArray body = pattern(30000);
    const Case cases[] = {
        {"known length", HttpScript().body(body.left(25000)), 25000, true},
        {"no length, grows past the first buffers", HttpScript().noContentLength().body(pattern(700000)), 700000,
         false},
        {"announces 5000, sends more", HttpScript().contentLength(5000).body(body.left(6000)), 5000, true},
        {"pauses shorter than the receive time-out",
         HttpScript().contentLength(20480).piece(body.left(10240)).piece(body.mid(10240, 10240), kTimeoutMs / 4), 20480,
         true},
        {"a length that is no number",
         HttpScript().noContentLength().header("Content-Length", "many").body(body.left(12345)), 12345, false},
        {"the same length twice",
         HttpScript()
             .noContentLength()
             .header("Content-Length", "3695")
             .header("Content-Length", "3695")
             .body(body.left(3695)),
         3695, true},
        // Lengths that disagree leave the end in doubt: a page cut at one of them would pass for whole.
        {"two lengths that disagree",
         HttpScript()
             .noContentLength()
             .header("Content-Length", "3695")
             .header("Content-Length", "1858")
             .body(body.left(3695)),
         -1, false},
        {"two lengths in one header",
         HttpScript().noContentLength().header("Content-Length", "1858, 3695").body(body.left(3695)), -1, false},
        {"two lengths apart by a space",
         HttpScript().noContentLength().header("Content-Length", "1858 3695").body(body.left(3695)), -1, false},
        // A body cut short is no page: read as whole, a cut article would pass for the full one.
        {"announces 5000, delivers 3000 and closes", HttpScript().contentLength(5000).body(body.left(3000)), -1, true},
        {"stalls after 20,480 bytes", HttpScript().contentLength(30000).piece(body.left(20480)).stall(), -1, true},
        {"stalls without a length", HttpScript().noContentLength().piece(body.left(20480)).stall(), -1, false},
        {"announces a terabyte", HttpScript().contentLength(1000000000000).body(body.left(100)), -1, false},
        {"chunked", HttpScript().chunked().piece(body.left(10000)).piece(body.mid(10000, 15000)), 25000, false},
        {"chunked without its last chunk", HttpScript().chunked().piece(body.left(10000)).withoutLastChunk(), -1,
         false},
        {"chunked, cut inside a chunk",
         HttpScript().noContentLength().header("Transfer-Encoding", "chunked").body("4000\r\n" + body.left(100)), -1,
         false},
        {"no length, ends in a reset", HttpScript().noContentLength().body(body.left(12000)).resetAtEnd(), -1, false},
        // A reset after every announced byte has come takes nothing away.
        {"whole, then a reset", HttpScript().body(body.left(12000)).resetAtEnd(), 12000, true},
        // Framing libcurl reads otherwise than the head seems to say: it would read on to the close,
        // and a cut page pass for whole.
        {"a space before the colon of the length",
         HttpScript().noContentLength().header("Content-Length ", "5").body(body.left(3)), -1, false},
        {"a tab before the colon of the chunking",
         HttpScript().noContentLength().header("Transfer-Encoding\t", "chunked").body("3\r\nabc\r\n0\r\n\r\n"), -1,
         false},
        {"a length folded onto a second line",
         HttpScript().noContentLength().header("Content-Length", "\r\n 5").body(body.left(3)), -1, false},
        // White space libcurl does not count (a vertical tab, a form feed) or a control around a
        // name or before a value: a looser reader takes the line for a chunking libcurl never sees,
        // and the chunk sizes would be read as the page.
        {"a vertical tab after the colon of the chunking, cut at a close",
         HttpScript()
             .rawHead("HTTP/1.1 200 OK\r\nTransfer-Encoding:\x0b"
                      "chunked\r\n\r\n")
             .body("5\r\nhello\r\n5\r\nwor"),
         -1, false},
        {"a form feed before the colon of the chunking",
         HttpScript()
             .rawHead("HTTP/1.1 200 OK\r\nTransfer-Encoding\x0c: chunked\r\n\r\n")
             .body("5\r\nhello\r\n5\r\nwor"),
         -1, false},
        {"a control before the name of the chunking",
         HttpScript()
             .rawHead("HTTP/1.1 200 OK\r\n\x0bTransfer-Encoding: chunked\r\n\r\n")
             .body("5\r\nhello\r\n5\r\nwor"),
         -1, false},
        {"a vertical tab before the chunking, a length beside it",
         HttpScript()
             .rawHead("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nTransfer-Encoding:\x0b"
                      "chunked\r\n\r\n")
             .body("5\r\nhello\r\n"),
         -1, false},
        {"a vertical tab after a comma of the codings",
         HttpScript()
             .rawHead("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity,\x0b"
                      "chunked\r\n\r\n")
             .body("5\r\nhello\r\n5\r\nwor"),
         -1, false},
        // libcurl reads a chunking it never sees to the close, chunk sizes and all.
        {"a chunking folded onto a second line, its last chunk missing",
         HttpScript().noContentLength().header("Transfer-Encoding", "\r\n chunked").body("3\r\nabc\r\n"), -1, false},
        // A transfer coding nobody asked for reaches the client undone: its bytes are no page.
        {"an unasked transfer coding",
         HttpScript().noContentLength().header("Transfer-Encoding", "gzip").body(HttpScript::gzip(body.left(100))), -1,
         false},
        {"an unasked transfer coding before the chunking",
         HttpScript().chunked().header("Transfer-Encoding", "gzip").piece(HttpScript::gzip(body.left(100))), -1, false},
        // No range is ever asked for: a part of the page is not the page.
        {"an unasked 206",
         HttpScript(206, "Partial Content").header("Content-Range", "bytes 0-63/127").body(body.left(64)), -1, false},
        {"a 200 with a part of the page", HttpScript().header("Content-Range", "bytes 0-63/127").body(body.left(64)),
         -1, false},
        {"a 200 whose range is the whole page",
         HttpScript().header("Content-Range", "bytes 0-99/100").body(body.left(100)), 100, true},
        // A position too big for a number is no position, never 0.
        {"a range whose first position overflows",
         HttpScript().header("Content-Range", "bytes 99999999999999999999-4/5").body(body.left(5)), -1, false},
        {"a range whose last position overflows",
         HttpScript().header("Content-Range", "bytes 0-99999999999999999999/1").body(body.left(1)), -1, false},
        // A range that names the whole page over a body that holds less of it: the page came cut.
        {"a 200 whose whole range came in part",
         HttpScript().header("Content-Range", "bytes 0-126/127").body(body.left(64)), -1, true},
        {"a chunked 200 whose whole range came in part",
         HttpScript().chunked().header("Content-Range", "bytes 0-126/127").piece(body.left(64)), -1, false},
        // A status line that names HTTP/2 over a connection that never spoke it: read to the close, as
        // curl reads it.
        {"HTTP/2 200 on a plain HTTP/1 connection",
         HttpScript().rawHead("HTTP/2 200\r\nContent-Type: text/html\r\n\r\n").body(body.left(4000)), 4000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray full = c.expected > body.size() ? pattern(c.expected) : body;
        server.on("/page", c.script);
        progress.clear();
        QString location;
        const QByteArray got = get(QStringLiteral("/page"), &location);
        if (c.expected < 0) {
            EXPECT_TRUE(got.isEmpty());
            EXPECT_EQ(location, QStringLiteral("unchanged"));
        } else {
            EXPECT_EQ(got.size(), c.expected);
            EXPECT_TRUE(got == full.left(c.expected));
            EXPECT_EQ(location, server.url(QStringLiteral("/page")));
        }
        EXPECT_EQ(!progress.isEmpty(), c.progress);
        if (!progress.isEmpty() && c.expected >= 0) {
            EXPECT_EQ(progress.last().first, c.expected);
        }
        EXPECT_FALSE(http.IsDownloading());
        EXPECT_EQ(http.Get_Progress(), 0.0f);
    }
}

// Over HTTP/2 a stream reset with NO_ERROR ends a body as an orderly end does, and libcurl takes it
// for one: a page whose end nothing else tells is no page over HTTP/2. It is asked for again over
// HTTP/1.1, where only the close ends it, and a page with a length or a compression stays on HTTP/2.
TEST_F(ClientTransfer, AnHttp2PageEndsOnlyWhereItsEndIsKnown)
{
    const TrustedLoopbackCertificate trusted;
    LoopbackHttpServer tls(LoopbackHttpServer::Transport::Tls);
    tls.setHttp2(true);
    const QByteArray body = pattern(30000);
    struct Case {
        const char *what;
        HttpScript script;
        qsizetype expected; // bytes of the page taken; -1: the download fails
        bool overHttp11;    // asked for again over HTTP/1.1
    };
    const Case cases[] = {
        {"a length, whole", HttpScript().body(body.left(20000)), 20000, false},
        {"a length, reset half-way", HttpScript().contentLength(20000).body(body.left(10000)).resetAtEnd(), -1, false},
        {"gzip without a length, whole",
         HttpScript().noContentLength().header("Content-Encoding", "gzip").body(HttpScript::gzip(body.left(20000))),
         20000, false},
        {"gzip without a length, reset before its end",
         HttpScript()
             .noContentLength()
             .header("Content-Encoding", "gzip")
             .body(HttpScript::gzip(body.left(20000)).left(3000))
             .resetAtEnd(),
         -1, false},
        {"no length, ended by the stream, asked again over HTTP/1.1", HttpScript().noContentLength().body(body), 30000,
         true},
        {"no length, reset with NO_ERROR", HttpScript().noContentLength().body(body.left(15000)).resetAtEnd(), -1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tls.on("/page", c.script);
        const qsizetype before = tls.requests().size();
        QString location;
        const QByteArray got = http.Get_Binary2(tls.url(QStringLiteral("/page")), QString(), location);
        EXPECT_EQ(got, c.expected < 0 ? QByteArray() : body.left(c.expected));
        QList<QByteArray> versions;
        for (const RecordedRequest &request : tls.requests().mid(before))
            versions.append(request.version);
        EXPECT_EQ(versions.value(0), QByteArray("HTTP/2"));
        EXPECT_EQ(versions.contains("HTTP/1.1"), c.overHttp11);
    }
}

TEST_F(ClientTransfer, ReadsInStepsReportingProgressAndLettingTimersRun)
{
    server.on("/big", HttpScript().body(pattern(25000)));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(0);
    QList<float> seen;
    GlobalDef_ex::setProgressReporter([&](qint64 done, qint64 total) {
        progress.append({done, total});
        seen.append(http.Get_Progress());
        EXPECT_TRUE(http.IsDownloading());
    });

    EXPECT_EQ(get(QStringLiteral("/big")), pattern(25000));

    ASSERT_GE(progress.size(), 3);
    qint64 before = 0;
    for (qsizetype i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].second, 25000);
        EXPECT_GT(progress[i].first, before);
        EXPECT_LE(progress[i].first - before, HttpTransfer::kReadSize);
        EXPECT_FLOAT_EQ(seen[i], float(progress[i].first) / 25000.0f);
        before = progress[i].first;
    }
    EXPECT_EQ(before, 25000);
    EXPECT_GT(ticks, 0);
}

TEST_F(ClientTransfer, FailsWithoutAnAnswer)
{
    // The head never comes, the server is not there, or the client refuses the scheme: only http and
    // https are fetched from the network.
    server.on("/silent", HttpScript().delayHead(60000));
    server.on("/file", HttpScript().body("reached"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort());
    QStringList urls{server.url(QStringLiteral("/silent")), refused, QStringLiteral("no url at all"),
                     QStringLiteral("http://127.0.0.1:99999/")};
    for (const char *scheme : {"ftp", "gopher", "feed", "xyz", "shttp", "httpx"})
        urls << QStringLiteral("%1://127.0.0.1:%2/file").arg(QLatin1String(scheme)).arg(server.port());
    for (const QString &url : urls) {
        SCOPED_TRACE(url.toStdString());
        QString location = QStringLiteral("as before");
        EXPECT_TRUE(http.Get_Binary2(url, QString(), location).isEmpty());
        EXPECT_EQ(location, QStringLiteral("as before"));
        QString option;
        EXPECT_EQ(http.Get2(url, QString(), location, option), QString());
        EXPECT_EQ(location, QStringLiteral("as before"));
        EXPECT_TRUE(http.Get_Binary(url).isEmpty());
    }
    // Only the first URL reached the server, once for each of the three calls.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ClientTransfer, GivesEachPhaseItsOwnTimeOut)
{
    const qint32 shortMs = 300, longMs = 20000;
    HangingPort hanging;
    ASSERT_NE(hanging.port(), 0);
    server.on("/stall", HttpScript().contentLength(100).piece("first part").stall());
    QElapsedTimer clock;

    // A connection that is never made ends at the connect time-out.
    http.InitInstance(QString::fromLatin1(kUserAgent), QString(), shortMs, longMs, longMs);
    clock.start();
    EXPECT_TRUE(http.Get_Binary(QStringLiteral("http://127.0.0.1:%1/").arg(hanging.port())).isEmpty());
    EXPECT_LT(clock.elapsed(), longMs / 4);

    // A stalled answer ends at the receive time-out, as a failure.
    http.InitInstance(QString::fromLatin1(kUserAgent), QString(), longMs, shortMs, longMs);
    clock.start();
    EXPECT_EQ(http.Get_Binary(server.url(QStringLiteral("/stall"))), QByteArray());
    EXPECT_LT(clock.elapsed(), longMs / 4);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ClientTransfer, GivesASecureHandshakeTheConnectAndSendTimeOuts)
{
    const TrustedLoopbackCertificate trusted;
    LoopbackHttpServer tls(LoopbackHttpServer::Transport::Tls);
    tls.on("/page", HttpScript().body("secure page"));

    // A slow link: the handshake ends after 3 s, within the program's own connect and send time-outs.
    tls.setConnectionDelay(3000);
    const HttpParams params;
    http.InitInstance(params.useragent, QString(), params.con_tout, params.recv_tout, params.send_tout);
    EXPECT_EQ(http.Get_Binary(tls.url(QStringLiteral("/page"))), QByteArray("secure page"));

    // A handshake that never ends fails once both have passed, counted from the start.
    tls.setConnectionDelay(60000);
    http.InitInstance(params.useragent, QString(), 300, 60000, 300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(http.Get_Binary(tls.url(QStringLiteral("/page"))).isEmpty());
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(tls.requests().size(), 1);
}

TEST_F(ClientTransfer, ADownloadWhoseWaitIsLeftEarlyIsNoPage)
{
    // The application leaving its event loops (the program ending) ends the wait for the rest of the
    // body: what came so far is not the page.
    server.on("/cut", HttpScript().contentLength(100).piece("first part").stall());
    GlobalDef_ex::setProgressReporter([](qint64, qint64) { QCoreApplication::exit(0); });
    EXPECT_TRUE(get(QStringLiteral("/cut")).isEmpty());
    // The application's own loop, run once, lets the tests that follow wait again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(ClientTransfer, CancelFromAHandlerFailsTheDownload)
{
    server.on("/slow", HttpScript().contentLength(40960).piece(pattern(20480)).stall());
    GlobalDef_ex::setProgressReporter([this](qint64 done, qint64) {
        if (done >= 10240)
            http.Cancel();
    });
    QString location = QStringLiteral("unchanged");
    EXPECT_TRUE(http.Get_Binary2(server.url(QStringLiteral("/slow")), QString(), location).isEmpty());
    EXPECT_EQ(location, QStringLiteral("unchanged"));
    EXPECT_FALSE(http.IsDownloading());
}

} // namespace
