#pragma once

#include "support/HttpScript.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>

// One request as the server received it.
struct RecordedRequest {
    QByteArray requestLine; // "GET /a?b=1 HTTP/1.0", without the line end
    QByteArray method;
    QByteArray target; // as sent: a path, or a whole URL when sent to a proxy
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;
    int connection = 0; // which connection it came on, counted from 1 in the order they were accepted

    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// An HTTP server on 127.0.0.1 (or ::1) at a free port, running in a thread of its own so that a client
// on the test's thread can block on it. Each test scripts the answer per request target; a target
// nobody scripted gets a 404. Every request is recorded. It closes each connection after its answer
// unless told to keep connections open.
//
// Creating one clears the proxy environment variables, so clients in the test connect straight to it.
class LoopbackHttpServer
{
public:
    // Tls serves a self-signed certificate for 127.0.0.1 (tests/fixtures/tls/loopback.crt) that no
    // client trusts unless told to.
    enum class Transport { Plain, Tls };
    enum class Family { IPv4, IPv6 };

    // Not listening when the machine has no loopback address of that family.
    explicit LoopbackHttpServer(Transport transport = Transport::Plain, Family family = Family::IPv4);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>" (or "[::1]:<port>"), the form a proxy setting takes.
    QString authority() const;
    // "http://" and the authority (https for Tls) followed by the target.
    QString url(const QString &target = QStringLiteral("/")) const;

    // The answer to requests for `target`: a path with its query ("/a?b=1"), or for requests sent
    // to the server as a proxy the whole URL ("http://news.example/a").
    void on(const QByteArray &target, const HttpScript &script);
    // As a proxy, a whole-URL request nobody scripted is answered by the script of its path.
    void setActAsProxy(bool act);
    // Answers without closing, and reads the next request from the same connection.
    void setKeepAlive(bool keep);
    // Waits this long before taking up a new connection (reading from it, or its secure handshake),
    // as a far server or a slow link makes a client wait.
    void setConnectionDelay(int ms);
    // Compresses a body in gzip for a request that accepts it, as web servers do.
    void setCompressWhenAsked(bool compress);
    // A secure server offers HTTP/2 in its handshake, and answers a client that takes it over HTTP/2
    // (Http2Answerer): a script that ends in a reset then ends its stream with RST_STREAM.
    void setHttp2(bool offer);

    QList<RecordedRequest> requests() const;
    // Connections accepted, whether or not a request followed.
    int connectionCount() const;
    // Everything written to clients: heads and bodies.
    qint64 bytesSent() const;
    // How many times bytes nobody asked for went out (HttpScript::thenUnasked).
    int unaskedSent() const;

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static quint16 unusedPort();
    static void clearProxyEnvironment();

    // What the server's thread reads; guarded by `mutex`.
    struct State {
        mutable QMutex mutex;
        QHash<QByteArray, HttpScript> scripts;
        QList<RecordedRequest> requests;
        int connections = 0;
        qint64 bytesSent = 0;
        int unaskedSent = 0;
        bool actAsProxy = false;
        bool keepAlive = false;
        int connectionDelayMs = 0;
        bool compressWhenAsked = false;
        bool http2 = false;

        HttpScript scriptFor(const QByteArray &target) const;
    };

private:
    State m_state;
    QThread m_thread;
    QObject *m_worker = nullptr;
    quint16 m_port = 0;
    Transport m_transport;
    Family m_family;
};
