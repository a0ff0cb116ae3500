#include "webtext/ContentDecoder.h"

#include <zlib.h>

#include <utility>

struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;

    bool start(int windowBits)
    {
        end();
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
    void end()
    {
        if (open)
            inflateEnd(&z);
        open = false;
    }
    ~Stream() { end(); }
};

namespace {

// zlib's own window size; 32 more reads either a gzip or a zlib header, and a negative size reads a
// raw deflate stream without any header.
constexpr int kWindowBits = 15;
constexpr int kAnyHeader = kWindowBits + 32;
constexpr qsizetype kOutStep = 32 * 1024;
// A zlib stream's header, by which it is told from a raw deflate stream.
constexpr qsizetype kZlibHeader = 2;

bool isZlibHeader(const QByteArray &head)
{
    const auto method = static_cast<unsigned char>(head[0]);
    const auto flags = static_cast<unsigned char>(head[1]);
    return (method & 0x0F) == Z_DEFLATED && (method >> 4) + 8 <= kWindowBits && (method * 256 + flags) % 31 == 0;
}

} // namespace

ContentDecoder::Coding ContentDecoder::codingOf(const QByteArray &contentEncoding)
{
    const QByteArray name = contentEncoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return Coding::Identity;
    if (name == "gzip" || name == "x-gzip")
        return Coding::Gzip;
    if (name == "deflate")
        return Coding::Deflate;
    return Coding::Unknown;
}

ContentDecoder::ContentDecoder(Coding coding) : m_coding(coding)
{
    if (coding == Coding::Gzip) {
        m_stream = std::make_unique<Stream>();
        m_failed = !m_stream->start(kAnyHeader);
    } else if (coding == Coding::Deflate) {
        // Started once the first bytes tell which of its two forms the body has.
        m_stream = std::make_unique<Stream>();
        m_formKnown = false;
    } else if (coding == Coding::Unknown) {
        m_failed = true;
    }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(const char *data, qsizetype size, QByteArray &out, qint64 maxOut)
{
    if (m_failed)
        return false;
    if (m_coding == Coding::Identity) {
        if (out.size() + size > maxOut)
            return tooBig();
        out.append(data, size);
        return true;
    }
    if (!m_formKnown) {
        const qsizetype taken = qMin(size, kZlibHeader - m_head.size());
        m_head.append(data, taken);
        data += taken;
        size -= taken;
        if (m_head.size() < kZlibHeader)
            return true;
        // Some servers send a raw deflate stream under the name: it is known by a header that is no
        // zlib header, and decided here once for the whole body.
        m_formKnown = true;
        if (!m_stream->start(isZlibHeader(m_head) ? kWindowBits : -kWindowBits))
            return fail();
        const QByteArray head = std::exchange(m_head, QByteArray());
        if (!inflateInto(head.constData(), head.size(), out, maxOut))
            return false;
    }
    return inflateInto(data, size, out, maxOut);
}

bool ContentDecoder::finished() const
{
    return !m_failed && (m_coding == Coding::Identity || m_ended);
}

bool ContentDecoder::inflateInto(const char *data, qsizetype size, QByteArray &out, qint64 maxOut)
{
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    char buffer[kOutStep];
    for (;;) {
        if (m_ended) {
            if (z.avail_in == 0)
                return true;
            // Only a further gzip member may follow the end; whether it is one is zlib's to judge,
            // however few of its bytes have come.
            if (m_coding != Coding::Gzip || inflateReset(&z) != Z_OK)
                return fail();
            m_ended = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = uInt(sizeof buffer);
        const int result = inflate(&z, Z_NO_FLUSH);
        const qsizetype made = qsizetype(sizeof buffer) - qsizetype(z.avail_out);
        if (made > 0) {
            if (out.size() + made > maxOut)
                return tooBig();
            out.append(buffer, made);
        }
        if (result == Z_STREAM_END) {
            m_ended = true;
            continue;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return fail();
        // All taken, and nothing more held back for want of room.
        if (z.avail_in == 0 && z.avail_out > 0)
            return true;
        // No step possible with room on both sides: never so for a sound stream.
        if (result == Z_BUF_ERROR && z.avail_out > 0)
            return fail();
    }
}

bool ContentDecoder::fail()
{
    m_failed = true;
    return false;
}

bool ContentDecoder::tooBig()
{
    m_tooBig = true;
    return fail();
}
