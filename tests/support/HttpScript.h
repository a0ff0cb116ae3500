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
//   HttpScript().chunked().piece(a).piece(b).withoutLastChunk()         // a chunked body cut short
//   HttpScript().header("Content-Encoding", "gzip").body(HttpScript::gzip(page))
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
    // Sends each piece as one chunk of a chunked body, without a length, and the last chunk after them.
    HttpScript &chunked();
    // A chunked body that ends without its last chunk.
    HttpScript &withoutLastChunk();
    // Ends the connection with a reset after the last piece instead of closing it.
    HttpScript &resetAtEnd();
    // On a connection kept open, sends these bytes `delayMs` after the answer, though nobody asked.
    HttpScript &thenUnasked(const QByteArray &bytes, int delayMs);
    // The same answer with its body compressed whole in gzip, as a server does for a client that asks.
    HttpScript gzipped() const;

    // `bytes` in the gzip format, and in the deflate coding: zlib's format, or a raw deflate stream
    // as some servers send under that name.
    static QByteArray gzip(const QByteArray &bytes);
    static QByteArray deflate(const QByteArray &bytes, bool raw = false);

    // With `keepAlive` the head leaves the connection open for the next request.
    QByteArray head(bool keepAlive = false) const;
    const QList<Piece> &pieces() const { return m_pieces; }
    // Piece `index` as it goes on the wire, and what follows the last piece.
    QByteArray wire(qsizetype index) const;
    QByteArray tail() const;
    int headDelayMs() const { return m_headDelayMs; }
    bool stalls() const { return m_stall; }
    bool resets() const { return m_reset; }
    const QByteArray &unasked() const { return m_unasked; }
    int unaskedDelayMs() const { return m_unaskedDelayMs; }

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
    bool m_chunked = false;
    bool m_lastChunk = true;
    bool m_reset = false;
    QByteArray m_unasked;
    int m_unaskedDelayMs = 0;
};
