#include "support/HttpScript.h"

namespace {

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

HttpScript::HttpScript(int status, const QByteArray &reason)
    : m_status(status), m_reason(reason.isEmpty() ? reasonFor(status) : reason)
{
}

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

QByteArray HttpScript::head() const
{
    if (m_hasRawHead)
        return m_rawHead;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + m_reason + "\r\n";
    for (const auto &h : m_headers)
        head += h.first + ": " + h.second + "\r\n";
    if (m_announceLength) {
        qint64 length = m_contentLength;
        if (length < 0) {
            length = 0;
            for (const Piece &p : m_pieces)
                length += p.bytes.size();
        }
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return head;
}
