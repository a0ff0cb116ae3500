#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What the loopback server answers to one request: a status line, headers, then the body in pieces,
// each sent after its own delay. Unless told otherwise the server announces the true Content-Length
// and closes the connection after the last piece.
//
//   HttpScript().header("Content-Type", "text/html").body(page)
//   HttpScript().contentLength(5000).body(QByteArray(3000, 'x'))        // closes early
//   HttpScript().noContentLength().piece(a).piece(b, 50).stall()          // slow, then silent
//   HttpScript::redirect(302, "/moved")
class HttpScript
{
public:
    struct Piece {
        QByteArray bytes;
        int delayMs = 0;
    };

    explicit HttpScript(int status = 200, const QByteArray &reason = QByteArray());
    static HttpScript redirect(int status, const QByteArray &location);
    static HttpScript notFound();

    HttpScript &header(const QByteArray &name, const QByteArray &value);
    // Appends a piece sent as soon as the one before it has gone.
    HttpScript &body(const QByteArray &bytes);
    // Appends a piece sent `delayMs` after the one before it.
    HttpScript &piece(const QByteArray &bytes, int delayMs = 0);
    // Announces this length whatever the body holds.
    HttpScript &contentLength(qint64 length);
    HttpScript &noContentLength();
    // Waits this long after the request before sending anything.
    HttpScript &delayHead(int ms);
    // After the last piece the connection stays open and silent until the client goes.
    HttpScript &stall();
    // Sends these bytes instead of a status line and headers.
    HttpScript &rawHead(const QByteArray &bytes);

    QByteArray head() const;
    const QList<Piece> &pieces() const { return m_pieces; }
    int headDelayMs() const { return m_headDelayMs; }
    bool stalls() const { return m_stall; }

private:
    int m_status;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<Piece> m_pieces;
    qint64 m_contentLength = -1;
    bool m_announceLength = true;
    int m_headDelayMs = 0;
    bool m_stall = false;
    QByteArray m_rawHead;
    bool m_hasRawHead = false;
};
