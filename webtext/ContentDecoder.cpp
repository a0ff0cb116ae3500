#include "webtext/ContentDecoder.h"

#include <zlib.h>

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
// Enough of a deflate body to tell a zlib stream from a raw one.
constexpr qsizetype kSeenMax = 64 * 1024;

bool startsGzipMember(const char *data, qsizetype size)
{
    return size > 0 && static_cast<unsigned char>(data[0]) == 0x1F &&
           (size < 2 || static_cast<unsigned char>(data[1]) == 0x8B);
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
    if (coding == Coding::Gzip || coding == Coding::Deflate) {
        m_stream = std::make_unique<Stream>();
        m_failed = !m_stream->start(coding == Coding::Gzip ? kAnyHeader : kWindowBits);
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
        if (out.size() + size > maxOut) {
            m_failed = true;
            return false;
        }
        out.append(data, size);
        return true;
    }
    if (m_ended) {
        // A further gzip member goes on the body; anything else after the end is padding.
        if (m_coding != Coding::Gzip || !startsGzipMember(data, size))
            return true;
        inflateReset(&m_stream->z);
        m_ended = false;
    }
    // Some servers send a raw deflate stream under the name: it is known by a header zlib refuses.
    const bool unsure = m_coding == Coding::Deflate && !m_anyOutput && m_seen.size() < kSeenMax;
    if (unsure)
        m_seen.append(data, size);
    if (inflateInto(data, size, out, maxOut)) {
        if (m_anyOutput)
            m_seen.clear();
        return true;
    }
    if (!unsure || m_anyOutput || !restartRaw())
        return false;
    const QByteArray seen = m_seen;
    m_seen.clear();
    return inflateInto(seen.constData(), seen.size(), out, maxOut);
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
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = uInt(sizeof buffer);
        const int result = inflate(&z, Z_NO_FLUSH);
        const qsizetype made = qsizetype(sizeof buffer) - qsizetype(z.avail_out);
        if (made > 0) {
            if (out.size() + made > maxOut) {
                m_failed = true;
                return false;
            }
            out.append(buffer, made);
            m_anyOutput = true;
        }
        if (result == Z_STREAM_END) {
            m_ended = true;
            const auto *rest = reinterpret_cast<const char *>(z.next_in);
            if (m_coding != Coding::Gzip || !startsGzipMember(rest, qsizetype(z.avail_in)))
                return true;
            inflateReset(&z);
            m_ended = false;
            continue;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            m_failed = true;
            return false;
        }
        // All taken, and nothing more held back for want of room.
        if (z.avail_in == 0 && z.avail_out > 0)
            return true;
        if (result == Z_BUF_ERROR && z.avail_out > 0) {
            m_failed = true;
            return false;
        }
    }
}

bool ContentDecoder::restartRaw()
{
    m_failed = !m_stream->start(-kWindowBits);
    return !m_failed;
}
