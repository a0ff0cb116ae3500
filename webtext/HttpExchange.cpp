/*
 * Runs one HTTP request and its answer over a plain or TLS socket, blocking the caller in nested
 * event loops. open, send, readHead and read are meant to run in that order, each waiting through
 * waitUntil. waitUntil spins a local QEventLoop until its condition holds, the phase's timer
 * fires, the socket drops or the stop check says yes. m_loop points at the running loop so abort()
 * can quit it from a handler inside the wait. m_taken plus the socket's unread bytes feed the stop
 * check.
 */
#include "webtext/HttpExchange.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A status line and headers bigger than this are not an HTTP answer we can use.
constexpr qint64 kMaxHead = 256 * 1024;
// What the socket may hold that the client has not taken: room for the whole head, and a bound on
// what a peer can make this program keep.
constexpr qint64 kReadBuffer = kMaxHead;

// Wakes a wait when anything on the application object changes: a stop request (DownloadCancel) is
// such a change, made from a key handler that runs inside the wait.
class ChangeWatch : public QObject
{
public:
    explicit ChangeWatch(std::function<void()> wake) : m_wake(std::move(wake))
    {
        // The filter sits on the application object, so it sees events sent to every object;
        // eventFilter wakes only on the application's own property changes.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~ChangeWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange && watched == QCoreApplication::instance())
            m_wake();
        // Returning false lets every event go on to its target.
        return false;
    }

private:
    std::function<void()> m_wake;
};

} // namespace

HttpExchange::HttpExchange(const Timeouts &timeouts) : m_timeouts(timeouts) {}

HttpExchange::~HttpExchange()
{
    if (m_socket)
        m_socket->abort();
}

bool HttpExchange::open(const QString &host, quint16 port, bool secure, const QNetworkProxy &proxy)
{
    QSslSocket *ssl = nullptr;
    if (secure) {
        ssl = new QSslSocket;
        m_socket.reset(ssl);
    } else {
        m_socket.reset(new QTcpSocket);
    }
    m_socket->setProxy(proxy);
    // With a bounded buffer Qt stops reading from the network once this much lies unread, so a
    // flooding peer stalls rather than growing memory.
    m_socket->setReadBufferSize(kReadBuffer);
    if (ssl)
        ssl->connectToHostEncrypted(host, port);
    else
        m_socket->connectToHost(host, port);
    // For TLS, ConnectedState comes before the handshake; the second wait, under the send
    // time-out, covers the handshake.
    const bool connected =
        waitUntil([this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, m_timeouts.connectMs);
    if (!connected)
        return false;
    return !ssl || waitUntil([ssl] { return ssl->isEncrypted(); }, m_timeouts.sendMs);
}

bool HttpExchange::send(const QByteArray &request)
{
    if (!m_socket || m_socket->write(request) != request.size())
        return false;
    auto *ssl = qobject_cast<QSslSocket *>(m_socket.get());
    // Done only when both the plain and the encrypted queues are empty.
    return waitUntil(
        [this, ssl] { return m_socket->bytesToWrite() == 0 && (!ssl || ssl->encryptedBytesToWrite() == 0); },
        m_timeouts.sendMs);
}

bool HttpExchange::readHead()
{
    // Repeats for each 1xx interim answer; each new status line clears the headers.
    for (;;) {
        QByteArray line;
        if (!readLine(line) || !line.startsWith("HTTP/"))
            return false;
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        // "HTTP/1.1 200 OK" gives 200; a line with no space yields an empty word, which fails
        // toInt.
        m_status = words.value(1).toInt(&ok);
        if (!ok || m_status < 100 || m_status > 999)
            return false;
        m_headers.clear();
        for (;;) {
            if (!readLine(line))
                return false;
            if (line.isEmpty())
                break;
            // A folded continuation line joins the previous header's value after one space.
            if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
                m_headers.last().second += ' ' + line.trimmed();
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        if (m_status >= 200)
            return true;
    }
}

QByteArray HttpExchange::header(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

QByteArray HttpExchange::read(qint64 max)
{
    if (!m_socket || max <= 0)
        return QByteArray();
    // An answer ended by the peer closing gives empty: nothing arrives and the socket becomes
    // unconnected.
    if (!waitUntil([this] { return m_socket->bytesAvailable() > 0; }, m_timeouts.receiveMs))
        return QByteArray();
    const QByteArray bytes = m_socket->read(max);
    m_taken += bytes.size();
    return bytes;
}

void HttpExchange::setStopCheck(std::function<bool(qint64)> check)
{
    m_stopCheck = std::move(check);
}

qint64 HttpExchange::bytesArrived() const
{
    // Includes the head, since readLine also adds to m_taken.
    return m_taken + (m_socket ? m_socket->bytesAvailable() : 0);
}

bool HttpExchange::endedCleanly() const
{
    return m_socket && !m_aborted && !m_timedOut && m_socket->bytesAvailable() == 0 &&
           m_socket->state() != QAbstractSocket::ConnectedState;
}

bool HttpExchange::stopped()
{
    // Once aborted, the check is not asked again.
    if (!m_aborted && m_stopCheck && m_stopCheck(bytesArrived()))
        abort();
    return m_aborted;
}

void HttpExchange::abort()
{
    m_aborted = true;
    if (m_socket)
        m_socket->abort();
    if (m_loop)
        m_loop->quit();
}

bool HttpExchange::readLine(QByteArray &line)
{
    // Also ready once the head budget is used up, so a head without a line end fails at once
    // rather than waiting for the time-out.
    const bool ready =
        waitUntil([this] { return m_socket->canReadLine() || m_headBytes + m_socket->bytesAvailable() >= kMaxHead; },
                  m_timeouts.receiveMs);
    if (!ready || !m_socket->canReadLine())
        return false;
    // Capped by what remains of the head budget; a line cut short lacks its '\n' and fails below.
    line = m_socket->readLine(kMaxHead - m_headBytes + 1);
    m_headBytes += line.size();
    m_taken += line.size();
    if (!line.endsWith('\n'))
        return false;
    // A bare LF line end is accepted too.
    line.chop(line.endsWith("\r\n") ? 2 : 1);
    return true;
}

bool HttpExchange::waitUntil(const std::function<bool()> &done, qint32 timeoutMs)
{
    if (stopped())
        return false;
    if (done())
        return true;
    // An unconnected socket can never satisfy the condition.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return false;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Makes endedCleanly false afterwards.
        m_timedOut = true;
        loop.quit();
    });
    auto wake = [&] {
        if (stopped() || done() || m_socket->state() == QAbstractSocket::UnconnectedState)
            loop.quit();
    };
    const ChangeWatch watch(wake);
    QTcpSocket *socket = m_socket.get();
    QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, wake);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, wake);
    QObject::connect(socket, &QIODevice::readyRead, &loop, wake);
    QObject::connect(socket, &QIODevice::bytesWritten, &loop, wake);
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, wake);
        QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, &loop, wake);
    }
    // No timer for zero or less: only socket events or a stop end the wait.
    if (timeoutMs > 0)
        timer.start(timeoutMs);
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    // The loop also quits on time-out or disconnect, so the condition is checked again.
    return !m_aborted && done();
}
