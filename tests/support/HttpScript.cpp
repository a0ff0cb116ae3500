/*
 * Holds one scripted HTTP answer for the loopback servers, built by chained setters that only
 * record values. A server reads it back as head(), then wire(i) for each piece after its delay,
 * then tail(), which is where chunk framing and the Content-Length are worked out. gzipped() makes
 * a copy whose pieces are merged and compressed, and zlib produces both the gzip and deflate
 * formats.
 */
#include "support/HttpScript.h"

#include <zlib.h>

namespace {

// Statuses not listed get the placeholder reason "Status".
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// An empty reason is replaced by the usual one for the status.
HttpScript::HttpScript(int status, const QByteArray &reason)
    : m_status(status), m_reason(reason.isEmpty() ? reasonFor(status) : reason)
{}

// The small body makes the redirect carry a nonzero Content-Length.
HttpScript HttpScript::redirect(int status, const QByteArray &location)
{
    HttpScript script(status);
    script.header("Location", location).body("moved");
    return script;
}

HttpScript HttpScript::notFound()
{
    HttpScript script(404);
    script.header("Content-Type", "text/plain").body("not found");
    return script;
}

HttpScript &HttpScript::header(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
    return *this;
}

HttpScript &HttpScript::body(const QByteArray &bytes)
{
    return piece(bytes, 0);
}

HttpScript &HttpScript::piece(const QByteArray &bytes, int delayMs)
{
    m_pieces.append({bytes, delayMs});
    return *this;
}

// Also turns the announcement back on after an earlier noContentLength().
HttpScript &HttpScript::contentLength(qint64 length)
{
    m_contentLength = length;
    m_announceLength = true;
    return *this;
}

HttpScript &HttpScript::noContentLength()
{
    m_announceLength = false;
    return *this;
}

HttpScript &HttpScript::delayHead(int ms)
{
    m_headDelayMs = ms;
    return *this;
}

HttpScript &HttpScript::stall()
{
    m_stall = true;
    return *this;
}

HttpScript &HttpScript::rawHead(const QByteArray &bytes)
{
    m_rawHead = bytes;
    m_hasRawHead = true;
    return *this;
}

// Turns off the length announcement; a later contentLength() turns it back on, and both headers
// would then be sent.
HttpScript &HttpScript::chunked()
{
    m_chunked = true;
    m_announceLength = false;
    return *this;
}

HttpScript &HttpScript::withoutLastChunk()
{
    m_lastChunk = false;
    return *this;
}

HttpScript &HttpScript::resetAtEnd()
{
    m_reset = true;
    return *this;
}

HttpScript &HttpScript::thenUnasked(const QByteArray &bytes, int delayMs)
{
    m_unasked = bytes;
    m_unaskedDelayMs = delayMs;
    return *this;
}

// The copy has a single piece with the first piece's delay; resetting the length to -1 makes
// head() announce the compressed size. The Content-Encoding header is appended to any already set.
HttpScript HttpScript::gzipped() const
{
    HttpScript script = *this;
    QByteArray whole;
    for (const Piece &p : m_pieces)
        whole += p.bytes;
    script.m_pieces = {Piece{gzip(whole), m_pieces.isEmpty() ? 0 : m_pieces.first().delayMs}};
    script.m_contentLength = -1;
    script.header("Content-Encoding", "gzip");
    return script;
}

namespace {

// windowBits chooses the wrapper. deflateBound gives room for the whole output, so one Z_FINISH
// call must reach Z_STREAM_END; otherwise the result is empty.
QByteArray compressed(const QByteArray &bytes, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QByteArray HttpScript::gzip(const QByteArray &bytes)
{
    // Adding 16 to the window bits asks zlib for the gzip wrapper; negative bits give a raw
    // stream.
    return compressed(bytes, MAX_WBITS + 16);
}

QByteArray HttpScript::deflate(const QByteArray &bytes, bool raw)
{
    return compressed(bytes, raw ? -MAX_WBITS : MAX_WBITS);
}

// A chunked piece of 26 bytes goes out as "1a\r\n", the bytes, then "\r\n". An empty piece comes
// out as "0\r\n\r\n", the same bytes as the last chunk.
QByteArray HttpScript::wire(qsizetype index) const
{
    const QByteArray &bytes = m_pieces.at(index).bytes;
    if (!m_chunked)
        return bytes;
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

QByteArray HttpScript::tail() const
{
    return m_chunked && m_lastChunk ? QByteArray("0\r\n\r\n") : QByteArray();
}

// A raw head is returned as set, whatever keepAlive says. Otherwise, with no length given, the
// pieces are summed: "abc" and "de" give Content-Length: 5. The head ends with the blank line,
// preceded by Connection: close unless kept alive.
QByteArray HttpScript::head(bool keepAlive) const
{
    if (m_hasRawHead)
        return m_rawHead;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + m_reason + "\r\n";
    for (const auto &h : m_headers)
        head += h.first + ": " + h.second + "\r\n";
    if (m_chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (m_announceLength) {
        qint64 length = m_contentLength;
        if (length < 0) {
            length = 0;
            for (const Piece &p : m_pieces)
                length += p.bytes.size();
        }
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
    return head;
}
