#pragma once

#include <QByteArray>

#include <memory>

// Undoes the content coding a server applied to a body (gzip or deflate, the two the client asks for)
// as its bytes arrive. What it makes is counted against a cap, so a small body that unpacks to
// gigabytes is cut like an endless one, and a stream that stops before its end is known as cut.
// A body decodes the same however its bytes are split into pieces: its form is decided once, from
// its first bytes, and whatever follows the end of a stream is judged once, as a further gzip member
// or as corruption.
class ContentDecoder
{
public:
    enum class Coding { Identity, Gzip, Deflate, Unknown };

    // The coding a Content-Encoding header names; Unknown for any the client did not ask for.
    static Coding codingOf(const QByteArray &contentEncoding);

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Appends what `size` more bytes of the body decode to onto `out`. False when they are not of
    // the coding, or `out` would grow past `maxOut`; after a false nothing more is taken.
    bool feed(const char *data, qsizetype size, QByteArray &out, qint64 maxOut);
    // Whether the body came whole: a compressed stream reached its end, with nothing after it but
    // whole gzip members.
    bool finished() const;
    // Whether feeding failed because the body would have grown past its bound.
    bool wasTooBig() const { return m_tooBig; }

private:
    struct Stream;

    bool inflateInto(const char *data, qsizetype size, QByteArray &out, qint64 maxOut);
    bool fail();
    bool tooBig();

    Coding m_coding;
    std::unique_ptr<Stream> m_stream;
    bool m_failed = false;
    bool m_tooBig = false;
    bool m_ended = false;    // a stream ended, and nothing has followed it yet
    bool m_formKnown = true; // false while a deflate body is too short to tell its form
    QByteArray m_head;       // the first bytes of a deflate body, kept until its form is known
};
