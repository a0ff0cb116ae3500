#include "platform/JapaneseDecoder.h"

#include "platform/IcuConverter.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <array>

namespace {

using Encoding = JapaneseDecoder::Encoding;

struct Reading {
    Encoding encoding;
    QString text;
    int errors = 0;
};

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

Reading readAs(Encoding encoding, const QByteArray &bytes)
{
    Reading reading{encoding, QString(), 0};
    if (bytes.isEmpty())
        return reading;
    UErrorCode err = U_ZERO_ERROR;
    IcuConverter conv(ucnv_open(converterName(encoding), &err));
    if (U_FAILURE(err)) {
        reading.errors = int(bytes.size());
        return reading;
    }
    // Fallbacks read the few codes Windows maps one way only, as the ANSI codec does.
    ucnv_setFallback(conv.get(), true);
    ucnv_setToUCallBack(conv.get(), countAndSubstitute, &reading.errors, nullptr, nullptr, &err);
    // None of these encodings gives more UTF-16 units than it has bytes.
    reading.text.resize(bytes.size() + 1);
    const int32_t n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar *>(reading.text.data()),
                                    int32_t(reading.text.size()), bytes.constData(), int32_t(bytes.size()), &err);
    if (U_FAILURE(err)) {
        reading.text.clear();
        reading.errors = int(bytes.size());
        return reading;
    }
    reading.text.truncate(n);
    return reading;
}

// Characters that a wrong guess produces in numbers: EUC-JP read as Shift_JIS turns into half-width
// katakana, and unused areas turn into private use. Half-width katakana read from EUC-JP are not
// counted: there they take a prefix byte of their own, so they were written on purpose.
int oddities(const Reading &reading)
{
    int count = 0;
    for (const QChar c : reading.text) {
        const char16_t u = c.unicode();
        if ((u >= 0xE000 && u <= 0xF8FF) || (reading.encoding == Encoding::ShiftJis && u >= 0xFF61 && u <= 0xFF9F))
            ++count;
    }
    return count;
}

int nonAsciiCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.unicode() >= 0x80 ? 1 : 0;
    return count;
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
        ucsdet_setText(detector, bytes.constData(), int32_t(bytes.size()), &err);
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

Encoding bestReading(const QByteArray &bytes)
{
    const Reading utf8 = readAs(Encoding::Utf8, bytes);
    // Damaged UTF-8 is still UTF-8: Shift_JIS or EUC-JP read as UTF-8 breaks on most characters.
    if (utf8.errors * 20 < nonAsciiCount(utf8.text))
        return Encoding::Utf8;

    // In order of preference when everything else is equal.
    const std::array<Reading, 3> readings = {readAs(Encoding::ShiftJis, bytes), readAs(Encoding::EucJp, bytes), utf8};
    QList<Encoding> tied;
    int best = 0;
    for (const Reading &r : readings) {
        const int cost = r.errors * 10 + oddities(r);
        if (tied.isEmpty() || cost < best) {
            tied = {r.encoding};
            best = cost;
        } else if (cost == best) {
            tied.append(r.encoding);
        }
    }
    return tied.size() == 1 ? tied.first() : detectorChoice(bytes, tied);
}

} // namespace

JapaneseDecoder::Encoding JapaneseDecoder::guess(const QByteArray &bytes)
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

QString JapaneseDecoder::decode(const QByteArray &bytes)
{
    return decode(bytes, guess(bytes));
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
    default:
        return readAs(encoding, bytes).text;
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
