#include "platform/LineEncoding.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"
#include "platform/TextOddness.h"

#include <QList>
#include <QStringDecoder>

#include <unicode/utf8.h>

#include <utility>

namespace {

bool isPlainLetterByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Utf8Evidence {
    // Whole sequences that CP932 bytes do not make: three-byte ones whose characters CP932 holds
    // (what a Japanese UTF-8 text is made of), emoji (whole, or cut short after their plane's first
    // bytes), and two-byte Latin letters next to plain ones.
    int whole = 0;
    // Broken sequences: each byte that begins no character, with the whole sequence it begins.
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
        if (c < 0) {
            ++evidence.broken;
            // An emoji cut short: its plane's two first bytes and more, which CP932 text does not hold.
            if (i - start >= 3 && s[start] == 0xF0 && s[start + 1] == 0x9F)
                ++evidence.whole;
        } else if (i - start == 4) {
            evidence.whole += c >= 0x1F000 && c < 0x1FB00;
        } else if (i - start == 3) {
            wide.append(QChar(char16_t(c)));
        } else if (i - start == 2 && c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7 &&
                   ((start > 0 && isPlainLetterByte(line[start - 1])) || (i < length && isPlainLetterByte(line[i])))) {
            ++evidence.whole;
        }
    }
    // One round trip for the whole line: every character of the BMP comes back as one unit, itself
    // when CP932 holds it and "?" when not.
    const QString held = AnsiCodec::reduce(wide);
    for (qsizetype k = 0; k < wide.size() && k < held.size(); ++k) {
        if (held.at(k) == wide.at(k))
            ++evidence.whole;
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
    bool inBroken = false;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        const bool wasBroken = std::exchange(inBroken, c < 0);
        if (c < 0 && !wasBroken)
            text.append(QLatin1Char('?'));
        else if (c < 0)
            continue;
        else
            text.append(QChar::fromUcs4(char32_t(c)));
    }
    return text;
}

bool isAscii(QByteArrayView line)
{
    for (const char c : line) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

// How a line is read, and how firmly.
enum class Verdict {
    Ascii,    // the same either way
    Utf8,     // valid UTF-8 and no CP932 at all
    Damaged,  // a UTF-8 line with broken sequences
    Cp932,    // not valid UTF-8, and no damaged UTF-8 either
    LeanUtf8, // valid both ways; less odd as UTF-8
    LeanCp932,
    Either, // valid both ways, as odd either way
};

Verdict verdictOf(QByteArrayView line)
{
    if (isAscii(line))
        return Verdict::Ascii;
    if (!TextFile::isValidUtf8(line)) {
        bool lossy = false;
        const QString read = LineEncoding::decodeLine(line, lossy);
        bool substituted = false;
        return read == AnsiCodec::fromAnsi(line, &substituted) ? Verdict::Cp932 : Verdict::Damaged;
    }
    // Bytes CP932 has no character for, however well formed, settle it too.
    const std::optional<int> asCp932 = TextOddness::asCp932(line);
    bool substituted = false;
    if (!asCp932 || (AnsiCodec::fromAnsi(line, &substituted), substituted))
        return Verdict::Utf8;
    const int asUtf8 = TextOddness::asUtf8(line);
    return asUtf8 < *asCp932 ? Verdict::LeanUtf8 : *asCp932 < asUtf8 ? Verdict::LeanCp932 : Verdict::Either;
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    Verdict verdict = Verdict::Ascii;
};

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
    // As many whole as broken: damaged UTF-8 where the line is no clean CP932 text either.
    int stuck = 0;
    TextOddness::asCp932(line, &stuck);
    const bool unclean = substituted || stuck > 0;
    if (evidence.whole > evidence.broken || (evidence.whole > 0 && evidence.whole == evidence.broken && unclean)) {
        lossy = true;
        return fromDamagedUtf8(line);
    }
    lossy = lossy || substituted;
    return text;
}

QString LineEncoding::decodeLines(QByteArrayView text, bool &lossy)
{
    // CR and LF are never part of a CP932 or UTF-8 character, so the lines can be cut apart first.
    QList<Line> lines;
    int cp932 = 0;
    int utf8 = 0;
    int leanCp932 = 0;
    int leanUtf8 = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const Line line{start, end - start, verdictOf(text.sliced(start, end - start))};
        lines.append(line);
        cp932 += line.verdict == Verdict::Cp932;
        utf8 += line.verdict == Verdict::Utf8 || line.verdict == Verdict::Damaged;
        leanCp932 += line.verdict == Verdict::LeanCp932;
        leanUtf8 += line.verdict == Verdict::LeanUtf8;
        start = end + 1;
    }
    // A file whose other lines are CP932 is an old file: a line that reads either way is CP932 in it.
    const bool oldFile = cp932 > 0 && utf8 == 0;
    // A file with UTF-8 lines and none that is CP932 alone is one this program wrote (it writes
    // UTF-8): every line that reads either way is what it wrote, or the next save would change it.
    const bool newFile = cp932 == 0 && utf8 + leanUtf8 > 0;
    // Alone, or where the rest does not tell, a line that reads either way is taken for CP932: its
    // UTF-8 reading is then no likelier text than its CP932 one, and only CP932 text ever had it.
    const bool eitherAsCp932 = !newFile && (oldFile || cp932 + leanCp932 >= utf8 + leanUtf8);
    const auto asCp932 = [&](Verdict v) {
        return v == Verdict::Cp932 || (v == Verdict::LeanCp932 && !newFile) || (v == Verdict::LeanUtf8 && oldFile) ||
               (v == Verdict::Either && eitherAsCp932);
    };
    bool allUtf8 = true;
    bool validUtf8 = false;
    for (const Line &line : lines) {
        allUtf8 =
            allUtf8 && (line.verdict == Verdict::Ascii || (line.verdict != Verdict::Damaged && !asCp932(line.verdict)));
        // In an old file, a line that reads as well or better as CP932 is CP932 like its neighbours.
        validUtf8 = validUtf8 || line.verdict == Verdict::Utf8 || line.verdict == Verdict::LeanUtf8 ||
                    (!oldFile && (line.verdict == Verdict::LeanCp932 || line.verdict == Verdict::Either));
    }
    if (allUtf8)
        return fromUtf8(text);
    // A line read as CP932 is written back as other bytes. Where the file holds valid UTF-8 beside it (or
    // is valid UTF-8 itself), that line may be UTF-8 damaged into clean CP932, or UTF-8 read the other
    // way: only a kept copy would still hold its bytes after the next save.
    lossy = lossy || validUtf8;

    QString decoded;
    decoded.reserve(text.size());
    for (const Line &line : lines) {
        const QByteArrayView bytes = text.sliced(line.start, line.length);
        if (line.verdict == Verdict::Damaged || line.verdict == Verdict::Cp932) {
            decoded += decodeLine(bytes, lossy);
        } else if (asCp932(line.verdict)) {
            bool substituted = false;
            decoded += AnsiCodec::fromAnsi(bytes, &substituted);
            lossy = lossy || substituted;
        } else {
            decoded += fromUtf8(bytes);
        }
        if (line.start + line.length < text.size())
            decoded += QLatin1Char(text[line.start + line.length]);
    }
    return decoded;
}
