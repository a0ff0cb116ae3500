#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QEventLoop;
class QTcpSocket;

// One request and its answer over one connection of its own, each phase under its own time-out:
// connecting, sending (with the TLS handshake) and every wait for the answer. Each wait runs the event
// loop, so keys and timers are handled meanwhile; the owner's stop check is asked before every wait,
// whenever the connection moves and whenever a stop is requested (DownloadCancel), and a yes aborts
// the exchange. The socket holds at most a bounded amount the client has not taken yet, so a peer
// that sends without end fills no memory. Certificate errors end the connection; they are never
// ignored.
class HttpExchange
{
public:
    struct Timeouts {
        qint32 connectMs = 0; // 0 or less: no limit
        qint32 sendMs = 0;
        qint32 receiveMs = 0;
    };

    explicit HttpExchange(const Timeouts &timeouts);
    ~HttpExchange();
    HttpExchange(const HttpExchange &) = delete;
    HttpExchange &operator=(const HttpExchange &) = delete;

    // Connects to host and port, through `proxy` unless it is NoProxy (a secure connection tunnels
    // through an HTTP proxy). False when the connection or the handshake fails or takes too long.
    bool open(const QString &host, quint16 port, bool secure, const QNetworkProxy &proxy);
    bool send(const QByteArray &request);
    // Reads the status line and the headers, skipping interim (1xx) answers.
    bool readHead();
    int status() const { return m_status; }
    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray &name) const;
    // Waits for body bytes and takes at most `max` of them. Empty when the answer has ended, the
    // wait timed out, the connection broke or the exchange was aborted.
    QByteArray read(qint64 max);

    // Safe from a handler that runs during a wait: closes the connection, and every wait answers at once.
    void abort();
    bool aborted() const { return m_aborted; }
    // Asked with what has arrived so far (head and body); true aborts the exchange.
    void setStopCheck(std::function<bool(qint64 arrived)> check);
    // Bytes received from the peer so far, taken or not.
    qint64 bytesArrived() const;
    // The peer closed the connection after sending everything and the client has taken it all: the
    // end of an answer without a length. False after a time-out, a stop or an abort.
    bool endedCleanly() const;

private:
    bool readLine(QByteArray &line);
    bool waitUntil(const std::function<bool()> &done, qint32 timeoutMs);
    // Runs the stop check; aborts on a yes.
    bool stopped();

    Timeouts m_timeouts;
    std::unique_ptr<QTcpSocket> m_socket;
    QEventLoop *m_loop = nullptr;
    bool m_aborted = false;
    bool m_timedOut = false;
    qint64 m_taken = 0;
    std::function<bool(qint64)> m_stopCheck;
    int m_status = 0;
    qint64 m_headBytes = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
