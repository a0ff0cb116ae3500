/*
 * Serves scripted HTTP answers on a loopback port from a Worker that lives on the server's own
 * thread, while the test thread reads and sets the shared State under its mutex. Each accepted
 * descriptor is counted, optionally held back for a delay, then wrapped in a plain or TLS socket;
 * a TLS client that picks HTTP/2 through ALPN goes to Http2Answerer, and every other client goes
 * to serve(). serve() collects bytes until parseRequest() finds a whole request, takeRequest()
 * records it and picks its HttpScript, and sendPiece() writes the head, each piece after its
 * delay, then the tail, before closing, resetting, stalling or reading the next request on a
 * kept-alive connection. Every byte written is added to State::bytesSent.
 */
#include "support/LoopbackHttpServer.h"

#include "support/Http2Answerer.h"

#include <QFile>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Requests are small; anything bigger is a client fault, and the connection is dropped.
constexpr qsizetype kMaxRequest = 1024 * 1024;

// Reads a TLS fixture from the TOLVANE_FIXTURES folder; a file that cannot be opened gives an
// empty array.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TOLVANE_FIXTURES "/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parses a complete request from the start of `buffer` and gives its size in `used`; false while
// more bytes are needed.
bool parseRequest(const QByteArray &buffer, RecordedRequest &request, qsizetype &used)
{
    // Nothing is parsed until the blank line ending the head has arrived; the caller retries when
    // more bytes come.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting on '\n' and trimming each line also drops the '\r' of CRLF line ends.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    request = RecordedRequest();
    request.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> words = request.requestLine.split(' ');
    request.method = words.value(0);
    request.target = words.value(1);
    request.version = words.value(2);
    // Header lines start after the request line; a line with no colon, or one that starts with a
    // colon, is skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // With no Content-Length the header is empty and toLongLong gives 0, so the request has no
    // body.
    const qsizetype length = request.header("Content-Length").toLongLong();
    // For example, "GET / HTTP/1.1\r\nContent-Length: 3\r\n\r\nab" still lacks one body byte and
    // returns false; once "abcX" is there, the body is "abc" and `used` stops before "X", which
    // stays in the buffer as the start of a pipelined request.
    if (buffer.size() - end - 4 < length)
        return false;
    request.body = buffer.mid(end + 4, length);
    used = end + 4 + length;
    return true;
}

// Ends the connection with a reset rather than an orderly close.
void reset(QTcpSocket *socket)
{
    // Lingering on with a zero timeout makes the close send a TCP reset instead of a FIN.
    const linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

class Worker : public QTcpServer
{
public:
    // The certificate and key are loaded once per server and handed to each TLS socket in take().
    Worker(LoopbackHttpServer::State &state, bool tls) : m_state(state), m_tls(tls)
    {
        if (tls) {
            m_certificate = QSslCertificate(fixture("loopback.crt"), QSsl::Pem);
            m_key = QSslKey(fixture("loopback.key"), QSsl::Rsa, QSsl::Pem);
        }
    }
    // A descriptor still waiting for its delay timer belongs to no socket yet, so it is closed
    // here directly.
    ~Worker() override
    {
        for (const qintptr descriptor : std::as_const(m_waiting))
            ::close(int(descriptor));
    }

protected:
    // Runs on the server's thread for each accepted descriptor; the count is raised under the
    // mutex, so connections are numbered from 1 in the order they were accepted.
    void incomingConnection(qintptr descriptor) override
    {
        int connection = 0;
        int delayMs = 0;
        {
            QMutexLocker lock(&m_state.mutex);
            connection = ++m_state.connections;
            delayMs = m_state.connectionDelayMs;
        }
        // The connection waits, unread, in the kernel: a secure one's handshake waits with it.
        if (delayMs > 0) {
            // The descriptor is remembered so the destructor can close it if the server goes away
            // before the timer fires.
            m_waiting.insert(descriptor);
            QTimer::singleShot(delayMs, this, [this, descriptor, connection] {
                m_waiting.remove(descriptor);
                take(descriptor, connection);
            });
        } else {
            take(descriptor, connection);
        }
    }

private:
    // Per-connection progress, shared through a shared_ptr by the read lambda and the answer
    // timers. `answering` holds off a pipelined request until the current answer is done, and
    // `done` drops every byte that comes after the last request a closing connection will answer.
    struct Connection {
        QByteArray buffer;
        bool answering = false;
        bool done = false;
        int number = 0;
    };

    // Sockets are children of the Worker, so any still open are deleted along with it.
    void take(qintptr descriptor, int connection)
    {
        QTcpSocket *socket = nullptr;
        if (m_tls) {
            auto *ssl = new QSslSocket(this);
            ssl->setLocalCertificate(m_certificate);
            ssl->setPrivateKey(m_key);
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
        }
        // If adopting the descriptor fails, the socket is deleted and nothing is answered on that
        // connection.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // As web servers do: a head and a body written apart do not wait for each other's ack.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *ssl = qobject_cast<QSslSocket *>(socket);
        bool http2 = false;
        {
            QMutexLocker lock(&m_state.mutex);
            http2 = m_state.http2;
        }
        // Only a TLS socket with HTTP/2 turned on offers ALPN; the protocol is known only after
        // the handshake, so the choice is made when encrypted() fires.
        if (ssl && http2) {
            // HTTP/2 offered in the handshake: what the client takes decides how it is answered.
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setAllowedNextProtocols(
                QList<QByteArray>{QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
            ssl->setSslConfiguration(configuration);
            connect(ssl, &QSslSocket::encrypted, ssl, [this, ssl, connection] {
                connect(ssl, &QAbstractSocket::disconnected, ssl, &QObject::deleteLater);
                if (ssl->sslConfiguration().nextNegotiatedProtocol() == QSslConfiguration::ALPNProtocolHTTP2)
                    new Http2Answerer(ssl, m_state, connection);
                else
                    serve(ssl, connection);
            });
        } else {
            serve(socket, connection);
        }
        // Encryption starts only after the handlers above are connected, so encrypted() and the
        // first decrypted readyRead are not missed.
        if (ssl)
            ssl->startServerEncryption();
    }

    // Sets up the HTTP/1.1 side of one connection; the socket deletes itself once it disconnects,
    // or on an error that leaves it unconnected.
    void serve(QTcpSocket *socket, int number)
    {
        auto state = std::make_shared<Connection>();
        state->number = number;
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
            if (socket->state() != QAbstractSocket::ConnectedState)
                socket->deleteLater();
        });
        // Bytes are read even after `done`, so the socket's buffer keeps draining while they are
        // thrown away.
        const auto take = [this, socket, state] {
            const QByteArray bytes = socket->readAll();
            if (state->done)
                return;
            state->buffer.append(bytes);
            // A buffer over kMaxRequest (1 MiB) aborts the connection instead of waiting for a
            // request to finish.
            if (state->buffer.size() > kMaxRequest) {
                socket->abort();
                return;
            }
            takeRequest(socket, state);
        };
        connect(socket, &QIODevice::readyRead, socket, take);
        // Served once the secure handshake chose HTTP/1.1: what came with it is there already.
        if (socket->bytesAvailable() > 0)
            take();
    }

    // Answers at most one request per call; while an answer is in progress, or the request is
    // still incomplete, the bytes wait in the buffer.
    void takeRequest(QTcpSocket *socket, const std::shared_ptr<Connection> &state)
    {
        RecordedRequest request;
        qsizetype used = 0;
        if (state->answering || !parseRequest(state->buffer, request, used))
            return;
        // Only the parsed request is removed, so bytes of a pipelined request that came in the
        // same read stay for the next call.
        state->buffer.remove(0, used);
        state->answering = true;
        request.connection = state->number;
        HttpScript script;
        bool keepAlive = false;
        {
            QMutexLocker lock(&m_state.mutex);
            m_state.requests.append(request);
            // The script is copied under the lock, so a test calling on() afterwards does not
            // change an answer already chosen.
            script = m_state.scriptFor(request.target);
            keepAlive = m_state.keepAlive;
            // Compression follows only when the Accept-Encoding value contains "gzip" and the test
            // has turned it on.
            if (m_state.compressWhenAsked && request.header("Accept-Encoding").contains("gzip"))
                script = script.gzipped();
        }
        // Marked done before the answer goes out, so anything the client sends on a closing
        // connection is ignored.
        if (!keepAlive)
            state->done = true;
        // The timer uses the socket as its context, so a socket deleted during the delay sends
        // nothing.
        QTimer::singleShot(script.headDelayMs(), socket, [this, socket, script, keepAlive, state] {
            write(socket, script.head(keepAlive));
            std::function<void()> next;
            // On a kept-alive connection, the answer's end clears `answering` and at once tries
            // any request already buffered.
            if (keepAlive) {
                next = [this, socket, state] {
                    state->answering = false;
                    takeRequest(socket, state);
                };
            }
            sendPiece(socket, script, 0, next);
        });
    }

    // Sends the pieces from `index` on; then `next` for a connection kept open, else the end.
    void sendPiece(QTcpSocket *socket, const HttpScript &script, qsizetype index, const std::function<void()> &next)
    {
        // Each piece is sent from its own timer after its delay, so the pieces reach the socket
        // one by one instead of in a single write.
        if (index == script.pieces().size()) {
            write(socket, script.tail());
            // A stalling script leaves the connection open without ending it, and does not go on
            // to the next request.
            if (script.stalls())
                return;
            if (script.resets()) {
                // Whatever was written reaches the client before the reset does.
                socket->flush();
                reset(socket);
            } else if (next) {
                // The unasked bytes go out on a timer, while next() runs at once, so they can
                // arrive while the client waits for its next answer.
                if (!script.unasked().isEmpty())
                    QTimer::singleShot(script.unaskedDelayMs(), socket, [this, socket, script] {
                        write(socket, script.unasked());
                        // On its way before it is counted: a client that waits for the count finds it come.
                        socket->flush();
                        QMutexLocker lock(&m_state.mutex);
                        ++m_state.unaskedSent;
                    });
                next();
            } else {
                // disconnectFromHost writes anything still queued before closing.
                socket->disconnectFromHost();
            }
            return;
        }
        QTimer::singleShot(script.pieces()[index].delayMs, socket, [this, socket, script, index, next] {
            write(socket, script.wire(index));
            sendPiece(socket, script, index + 1, next);
        });
    }

    // Counts the bytes handed to the socket, which may not all have reached the client yet.
    void write(QTcpSocket *socket, const QByteArray &bytes)
    {
        socket->write(bytes);
        QMutexLocker lock(&m_state.mutex);
        m_state.bytesSent += bytes.size();
    }

    LoopbackHttpServer::State &m_state;
    bool m_tls;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QSet<qintptr> m_waiting; // connections not yet taken up
};

} // namespace

// Linear, case-insensitive search; the first header with the name wins and a missing one gives an
// empty array.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HttpScript LoopbackHttpServer::State::scriptFor(const QByteArray &target) const
{
    if (scripts.contains(target))
        return scripts.value(target);
    if (actAsProxy && !target.startsWith('/')) {
        const QUrl url(QString::fromLatin1(target));
        QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty())
            path = "/";
        if (url.hasQuery())
            path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        if (scripts.contains(path))
            return scripts.value(path);
    }
    // Any target with no script, direct or by the proxy fallback, is answered by
    // HttpScript::notFound().
    return HttpScript::notFound();
}

// The Worker is built here, then moved to m_thread, which must already be running before the
// blocking call. listen() runs on that thread and the constructor waits for it; port 0 lets the
// system pick a free port, and a failed listen leaves m_port at 0.
LoopbackHttpServer::LoopbackHttpServer(Transport transport, Family family) : m_transport(transport), m_family(family)
{
    clearProxyEnvironment();
    auto *worker = new Worker(m_state, transport == Transport::Tls);
    m_worker = worker;
    worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        worker,
        [this, worker] {
            if (worker->listen(m_family == Family::IPv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, 0))
                m_port = worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

// The Worker, its sockets and its timers belong to the server's thread, so they are deleted there
// while this thread waits, before the thread is stopped.
LoopbackHttpServer::~LoopbackHttpServer()
{
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString LoopbackHttpServer::authority() const
{
    // An IPv6 address is put in brackets so that the port can follow it.
    return (m_family == Family::IPv6 ? QStringLiteral("[::1]:%1") : QStringLiteral("127.0.0.1:%1")).arg(m_port);
}

QString LoopbackHttpServer::url(const QString &target) const
{
    const QString scheme = m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return scheme + QStringLiteral("://") + authority() + target;
}

void LoopbackHttpServer::on(const QByteArray &target, const HttpScript &script)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.scripts.insert(target, script);
}

void LoopbackHttpServer::setActAsProxy(bool act)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.actAsProxy = act;
}

QList<RecordedRequest> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.requests;
}

int LoopbackHttpServer::connectionCount() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.connections;
}

qint64 LoopbackHttpServer::bytesSent() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.bytesSent;
}

int LoopbackHttpServer::unaskedSent() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.unaskedSent;
}

void LoopbackHttpServer::setKeepAlive(bool keep)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.keepAlive = keep;
}

void LoopbackHttpServer::setConnectionDelay(int ms)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.connectionDelayMs = ms;
}

void LoopbackHttpServer::setHttp2(bool offer)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.http2 = offer;
}

void LoopbackHttpServer::setCompressWhenAsked(bool compress)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.compressWhenAsked = compress;
}

// The port is free when the probe closes, but nothing stops another process from taking it before
// the test uses it.
quint16 LoopbackHttpServer::unusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::clearProxyEnvironment()
{
    // Both lower-case and upper-case spellings are cleared, since clients may read either.
    for (const char *name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "NO_PROXY"})
        qunsetenv(name);
}
