#include "platform/LineEncoding.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <unicode/utf8.h>

namespace {

struct Utf8Evidence {
    // Whole three-byte sequences whose characters CP932 holds: what a Japanese UTF-8 text is made of.
    int japanese = 0;
    // Broken sequences, each a maximal run of bytes that begins no character.
    int broken = 0;
};

Utf8Evidence utf8Evidence(QByteArrayView line)
{
    const auto *s = reinterpret_cast<const uint8_t *>(line.constData());
    const int32_t length = int32_t(line.size());
    Utf8Evidence evidence;
    QString wide;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            ++evidence.broken;
        else if (i - start == 3)
            wide.append(QChar(char16_t(c)));
    }
    // One round trip for the whole line: every character of the BMP comes back as one unit, itself
    // when CP932 holds it and "?" when not.
    const QString held = AnsiCodec::reduce(wide);
    for (qsizetype k = 0; k < wide.size() && k < held.size(); ++k) {
        if (held.at(k) == wide.at(k))
            ++evidence.japanese;
    }
    return evidence;
}

// UTF-8 with a "?" for each broken sequence.
QString fromDamagedUtf8(QByteArrayView line)
{
    const auto *s = reinterpret_cast<const uint8_t *>(line.constData());
    const int32_t length = int32_t(line.size());
    QString text;
    text.reserve(line.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            text.append(QLatin1Char('?'));
        else
            text.append(QChar::fromUcs4(char32_t(c)));
    }
    return text;
}

} // namespace

QString LineEncoding::fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString LineEncoding::decodeLine(QByteArrayView line, bool &lossy)
{
    if (TextFile::isValidUtf8(line))
        return fromUtf8(line);
    bool substituted = false;
    QString text = AnsiCodec::fromAnsi(line, &substituted);
    const Utf8Evidence evidence = utf8Evidence(line);
    if (evidence.japanese > evidence.broken ||
        (evidence.japanese > 0 && evidence.japanese == evidence.broken && substituted)) {
        lossy = true;
        return fromDamagedUtf8(line);
    }
    lossy = lossy || substituted;
    return text;
}
