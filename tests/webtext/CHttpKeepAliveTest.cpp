#include "HttpClientFixture.h"

namespace {

// Servers that keep their connections open, as web servers do for an HTTP/1.1 client.
class ClientKeepAlive : public HttpClientTest
{
protected:
    ClientKeepAlive() { server.setKeepAlive(true); }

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
    EXPECT_EQ(connectionsOf(server), QList<int>({1, 1, 1, 1}));
    EXPECT_EQ(other.connectionCount(), 1);
}

TEST_F(ClientKeepAlive, ADownloadCutShortCostsItsConnectionOnly)
{
    server.on("/cut", HttpScript().chunked().piece("part of it").withoutLastChunk());
    server.on("/a", HttpScript().body("whole"));
    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("whole"));
    // The rest never comes: the receive time-out ends it, as a failure.
    EXPECT_TRUE(get(QStringLiteral("/cut")).isEmpty());
    EXPECT_EQ(get(QStringLiteral("/a")), QByteArray("whole"));
    EXPECT_EQ(connectionsOf(server), QList<int>({1, 1, 2}));
}

} // namespace
