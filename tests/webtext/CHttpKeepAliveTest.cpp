/*
 * Checks connection reuse with servers that keep connections open. Downloads from one host share a
 * connection, redirects included, while a download that fails loses only its own. A connection
 * with unasked bytes or doubtful framing is never taken again. Each RecordedRequest carries the
 * number of the connection it came on, and connectionsOf lists these in request order for the
 * tests to compare.
 */
#include "HttpClientFixture.h"

#include <QTest>

namespace {

// Servers that keep their connections open, as web servers do for an HTTP/1.1 client.
class ClientKeepAlive : public HttpClientTest
{
protected:
    // Set in the constructor, so the shared server keeps connections from each test's first
    // request.
    ClientKeepAlive() { server.setKeepAlive(true); }

    // Lists each recorded request's connection number, in the order requests() gives them.
    static QList<int> connectionsOf(const LoopbackHttpServer &s)
    {
        QList<int> numbers;
        for (const RecordedRequest &r : s.requests())
            numbers.append(r.connection);
        return numbers;
    }
};

TEST_F(ClientKeepAlive, DownloadsFromOneHostShareOneConnection)
{
    // A second host, asked between two downloads from server, must neither close server's
    // connection nor share it.
    LoopbackHttpServer other;
    other.setKeepAlive(true);
    other.on("/x", HttpScript().body("elsewhere"));
    server.on("/a", HttpScript().body("first"));
    server.on("/b", HttpScript::redirect(302, "/c"));
    server.on("/c", HttpScript().chunked().piece("third"));
    server.on("/gone", HttpScript::notFound());

    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("first"));
    EXPECT_EQ(get(QStringLiteral("/b")), QByteArray("third"));
    QString location;
    EXPECT_EQ(http.Get_Binary2(other.url(QStringLiteral("/x")), QString(), location), QByteArray("elsewhere"));
    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("first"));

    EXPECT_EQ(server.connectionCount(), 1);
    // Four requests, /a, /b, its redirect /c and /a again, all come on connection 1.
    EXPECT_EQ(connectionsOf(server), QList<int>({1, 1, 1, 1}));
    EXPECT_EQ(other.connectionCount(), 1);
}

TEST_F(ClientKeepAlive, ADownloadCutShortCostsItsConnectionOnly)
{
    // The body never ends, so the client waits until its receive time-out.
    server.on("/cut", HttpScript().chunked().piece("part of it").withoutLastChunk());
    server.on("/a", HttpScript().body("whole"));
    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("whole"));
    // The rest never comes: the receive time-out ends it, as a failure.
    EXPECT_TRUE(get(QStringLiteral("/cut")).isEmpty());
    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("whole"));
    // The first /a and /cut share connection 1, and the /a after the failure opens connection 2.
    EXPECT_EQ(connectionsOf(server), QList<int>({1, 1, 2}));
}

TEST_F(ClientKeepAlive, AConnectionThatSaysTooMuchIsNotTakenAgain)
{
    // What the server sends unasked on a kept connection would be read as the next page's answer.
    const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nstray story";
    struct Case {
        const char *what;
        HttpScript script;
        QByteArray page; // what the first download gives
    } cases[] = {
        {"a second answer after a whole one", HttpScript().body("late page").thenUnasked(stray, 300), "late page"},
        {"the rest of a body longer than announced",
         HttpScript().body("late page").thenUnasked("and the rest of the page", 300), "late page"},
        // Answers whose framing is in doubt: the server may have meant another end.
        {"lengths that disagree",
         HttpScript().noContentLength().header("Content-Length", "9").header("Content-Length", "4").body("late page"),
         QByteArray()},
        {"chunked, with a length beside", HttpScript().chunked().header("Content-Length", "4").piece("late page"),
         "late page"},
    };
    server.on("/after", HttpScript().body("after page"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.on("/late", c.script);
        // Counted before the download, so the wait below sees only this case's unasked bytes.
        const int unasked = server.unaskedSent();
        // Disagreeing lengths fail the download, while chunked with a length beside it still
        // delivers the page.
        EXPECT_EQ(get(QStringLiteral("/late")), c.page);
        if (!c.script.unasked().isEmpty()) {
            // Waits until the unasked bytes are out, so reusing the connection would hand them to
            // /after.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.unaskedSent() > unasked; }));
        }
        EXPECT_EQ(get(QStringLiteral("/after")), QByteArray("after page"));
        const QList<int> connections = connectionsOf(server);
        ASSERT_GE(connections.size(), 2);
        // /late and /after, the last two requests, must come on different connections.
        EXPECT_NE(connections.last(), connections[connections.size() - 2]);
    }
}

} // namespace
