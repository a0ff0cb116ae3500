#include "webtext/modUtf8Encode.h"

#include "platform/AwaitedWork.h"

#include <QStringDecoder>

#include <algorithm>

namespace modUtf8Encode {

namespace {

// Continuation bytes that follow a lead byte, or -1 for a byte that starts nothing.
int continuationCount(unsigned char b)
{
    if (b >= 0xFC)
        return 5;
    if (b >= 0xF8)
        return 4;
    if (b >= 0xF0)
        return 3;
    if (b >= 0xE0)
        return 2;
    return 1;
}

} // namespace

bool IsUtf8(const QByteArray &bytes, qint32 n)
{
    if (n <= 0 || bytes.isEmpty())
        return false;
    const qsizetype span = qMin<qsizetype>(n, bytes.size());
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    int sequences = 0;
    qsizetype j = 0;
    while (j < span) {
        const unsigned char lead = b[j];
        if (lead <= 0x7F || lead >= 0xFE) {
            ++j;
            continue;
        }
        if (lead <= 0xBF)
            return false;
        const int count = continuationCount(lead);
        if (j + count >= span)
            break;
        for (int k = 1; k <= count; ++k) {
            if (b[j + k] < 0x80 || b[j + k] > 0xBF)
                return false;
        }
        ++sequences;
        j += count + 1;
    }
    return sequences > 1;
}

QString Decode_Utf8(const QByteArray &bytes)
{
    const auto decoded = [](QByteArrayView piece) {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder.decode(piece));
    };
    // A page of tens of megabytes is decoded a piece at a time, each ending before a character's
    // first byte, so that a decoding no longer waited for (the download was stopped) ends early.
    constexpr qsizetype kPiece = qsizetype(4) << 20;
    if (bytes.size() <= kPiece)
        return decoded(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype from = 0; from < bytes.size() && !AwaitedWork::givenUp();) {
        qsizetype to = std::min(bytes.size(), from + kPiece);
        // Back over the continuation bytes of a character the piece would cut in two.
        for (int k = 0; k < 3 && to < bytes.size() && (uchar(bytes.at(to)) & 0xC0) == 0x80; ++k)
            --to;
        out += decoded(QByteArrayView(bytes).sliced(from, to - from));
        from = to;
    }
    return out;
}

} // namespace modUtf8Encode
