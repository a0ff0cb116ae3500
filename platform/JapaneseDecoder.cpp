#include "platform/JapaneseDecoder.h"

#include "platform/AwaitedWork.h"
#include "platform/IcuConverter.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Encoding = JapaneseDecoder::Encoding;

// Writes "?" for every byte sequence the encoding cannot read, and counts them.
void countAndSubstitute(const void *context, UConverterToUnicodeArgs *args, const char *, int32_t,
                        UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    ++*static_cast<int *>(const_cast<void *>(context));
    *err = U_ZERO_ERROR;
    static const UChar question = u'?';
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

const char *converterName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::ShiftJis:
        return "windows-31j";
    case Encoding::EucJp:
        return "EUC-JP";
    case Encoding::Iso2022Jp:
        // Version 4 also reads the half-width katakana that mail and old pages switch to with ESC ( I.
        return "ISO_2022,locale=ja,version=4";
    default:
        return "UTF-8";
    }
}

// How a reading in pieces ended.
enum class Read { Whole, Failed, GivenUp };

// `bytes` read in `encoding` a piece at a time, each piece's text handed to `take`; every byte
// sequence it cannot read counts in `errors` and reads as "?". A page of tens of megabytes ends
// after a piece once nobody waits for it any more (Esc); the converter keeps a character cut
// between two pieces for the next one.
template <typename Take> Read readInPieces(Encoding encoding, QByteArrayView bytes, int &errors, Take take)
{
    UErrorCode err = U_ZERO_ERROR;
    IcuConverter conv(ucnv_open(converterName(encoding), &err));
    if (U_FAILURE(err))
        return Read::Failed;
    // Fallbacks read the few codes Windows maps one way only, as the ANSI codec does.
    ucnv_setFallback(conv.get(), true);
    ucnv_setToUCallBack(conv.get(), countAndSubstitute, &errors, nullptr, nullptr, &err);
    if (U_FAILURE(err))
        return Read::Failed;
    constexpr qsizetype kPiece = qsizetype(4) << 20;
    std::vector<UChar> buffer(size_t(std::min<qsizetype>(bytes.size(), kPiece)) + 16);
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    for (;;) {
        const char *pieceEnd = sourceEnd - source > kPiece ? source + kPiece : sourceEnd;
        const bool last = pieceEnd == sourceEnd;
        UChar *target = buffer.data();
        ucnv_toUnicode(conv.get(), &target, buffer.data() + buffer.size(), &source, pieceEnd, nullptr, last, &err);
        take(QStringView(buffer.data(), target - buffer.data()));
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            // The rest of the piece goes on into the emptied buffer.
            err = U_ZERO_ERROR;
            continue;
        }
        if (U_FAILURE(err))
            return Read::Failed;
        if (last)
            return Read::Whole;
        if (AwaitedWork::givenUp())
            return Read::GivenUp;
    }
}

// What a reading of the bytes in an encoding shows of it, without its text.
struct Reading {
    Encoding encoding;
    int errors = 0;
    int oddities = 0;
    int nonAscii = 0;
};

// Characters that a wrong guess produces in numbers: EUC-JP read as Shift_JIS turns into half-width
// katakana, and unused areas turn into private use. Half-width katakana read from EUC-JP are not
// counted: there they take a prefix byte of their own, so they were written on purpose.
int oddities(Encoding encoding, QStringView text)
{
    int count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xE000 && u <= 0xF8FF) || (encoding == Encoding::ShiftJis && u >= 0xFF61 && u <= 0xFF9F))
            ++count;
    }
    return count;
}

int nonAsciiCount(QStringView text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.unicode() >= 0x80 ? 1 : 0;
    return count;
}

// How the bytes read in `encoding`, counted piece by piece; nothing once nobody waits for it.
std::optional<Reading> readAs(Encoding encoding, const QByteArray &bytes)
{
    Reading reading{encoding};
    const Read read = readInPieces(encoding, bytes, reading.errors, [&](QStringView piece) {
        reading.oddities += oddities(encoding, piece);
        reading.nonAscii += nonAsciiCount(piece);
    });
    if (read == Read::GivenUp)
        return std::nullopt;
    if (read == Read::Failed)
        reading.errors = int(std::min<qsizetype>(bytes.size(), std::numeric_limits<int>::max() / 20));
    return reading;
}

bool hasIso2022Escape(const QByteArray &bytes)
{
    static const std::array<const char *, 7> escapes = {"\x1B$B",  "\x1B$@",  "\x1B(J", "\x1B(I",
                                                        "\x1B$(D", "\x1B$(Q", "\x1B$(O"};
    for (const char *escape : escapes) {
        if (bytes.contains(escape))
            return true;
    }
    return false;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    }
    return true;
}

// ICU's detector is poor on short texts, so it only breaks ties between equally good readings.
Encoding detectorChoice(const QByteArray &bytes, const QList<Encoding> &tied)
{
    UErrorCode err = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&err);
    if (U_SUCCESS(err)) {
        // Its first megabyte tells the detector as much as a page of tens of them, in a moment.
        ucsdet_setText(detector, bytes.constData(), int32_t(std::min<qsizetype>(bytes.size(), 1 << 20)), &err);
        int32_t count = 0;
        const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &err);
        for (int32_t i = 0; U_SUCCESS(err) && i < count; ++i) {
            const QByteArray name = ucsdet_getName(matches[i], &err);
            for (Encoding e : tied) {
                if (name == converterName(e) || (e == Encoding::ShiftJis && name == "Shift_JIS")) {
                    ucsdet_close(detector);
                    return e;
                }
            }
        }
        ucsdet_close(detector);
    }
    return tied.first();
}

std::optional<Encoding> bestReading(const QByteArray &bytes)
{
    const std::optional<Reading> utf8 = readAs(Encoding::Utf8, bytes);
    if (!utf8)
        return std::nullopt;
    // Damaged UTF-8 is still UTF-8: Shift_JIS or EUC-JP read as UTF-8 breaks on most characters.
    if (utf8->errors * 20 < utf8->nonAscii)
        return Encoding::Utf8;

    const std::optional<Reading> shiftJis = readAs(Encoding::ShiftJis, bytes);
    const std::optional<Reading> eucJp = shiftJis ? readAs(Encoding::EucJp, bytes) : std::nullopt;
    if (!eucJp)
        return std::nullopt;
    // In order of preference when everything else is equal.
    const std::array<Reading, 3> readings = {*shiftJis, *eucJp, *utf8};
    QList<Encoding> tied;
    int best = 0;
    for (const Reading &r : readings) {
        const int cost = r.errors * 10 + r.oddities;
        if (tied.isEmpty() || cost < best) {
            tied = {r.encoding};
            best = cost;
        } else if (cost == best) {
            tied.append(r.encoding);
        }
    }
    return tied.size() == 1 ? tied.first() : detectorChoice(bytes, tied);
}

// The guess, or nothing once nobody waits for it.
std::optional<Encoding> guessed(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    if (isAscii(bytes))
        return hasIso2022Escape(bytes) ? Encoding::Iso2022Jp : Encoding::Ascii;
    if (bytes.startsWith("\xEF\xBB\xBF") || TextFile::isValidUtf8(bytes))
        return Encoding::Utf8;
    return bestReading(bytes);
}

} // namespace

JapaneseDecoder::Encoding JapaneseDecoder::guess(const QByteArray &bytes)
{
    return guessed(bytes).value_or(Encoding::ShiftJis);
}

QString JapaneseDecoder::decode(const QByteArray &bytes)
{
    const std::optional<Encoding> encoding = guessed(bytes);
    return encoding ? decode(bytes, *encoding) : QString();
}

QString JapaneseDecoder::decode(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    case Encoding::Ascii:
    case Encoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    default: {
        // None of these encodings gives more UTF-16 units than it has bytes.
        QString text;
        text.reserve(bytes.size());
        int errors = 0;
        if (readInPieces(encoding, bytes, errors, [&](QStringView piece) { text += piece; }) != Read::Whole)
            return QString();
        // A page of multi-byte characters takes far fewer characters than bytes: the room it did not
        // use is not held.
        if (text.size() < text.capacity() / 2)
            text.squeeze();
        return text;
    }
    }
}

QString JapaneseDecoder::name(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Ascii:
        return QStringLiteral("ASCII");
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16");
    case Encoding::Iso2022Jp:
        return QStringLiteral("ISO-2022-JP");
    case Encoding::ShiftJis:
        return QStringLiteral("Shift_JIS");
    case Encoding::EucJp:
        return QStringLiteral("EUC-JP");
    }
    return QString();
}
