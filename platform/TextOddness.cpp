#include "platform/TextOddness.h"

#include "platform/AnsiCodec.h"

#include <QChar>
#include <QList>
#include <QString>

#include <unicode/utf8.h>

namespace {

bool isPlainLetter(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isLatinLetter(char32_t c)
{
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

// The Latin-1 signs CP932 holds as well, which Japanese text writes: ¨ ´ ° ± ¶ § × ÷.
bool isJapaneseSign(char32_t c)
{
    return c == 0xA7 || c == 0xA8 || c == 0xB0 || c == 0xB1 || c == 0xB4 || c == 0xB6 || c == 0xD7 || c == 0xF7;
}

bool isCommonGreekOrCyrillic(char32_t c)
{
    return (c >= 0x391 && c <= 0x3C9) || (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

// Points of one character of the UTF-8 reading, apart from its neighbours.
int pointsOf(char32_t c)
{
    if (c < 0x80)
        return 0;
    if (c < 0xA0)
        return 4; // C1 controls
    if (c < 0xC0)
        return isJapaneseSign(c) ? 0 : 1;
    if (c < 0x250)
        return 0; // Latin letters: judged by their word
    if (c < 0x300)
        return 2; // IPA, spacing modifiers
    if (c < 0x370)
        return 0; // combining marks: judged by what they follow
    if (c < 0x500)
        return isCommonGreekOrCyrillic(c) ? 0 : 2;
    if (c < 0x2000)
        return c >= 0x1E00 && c < 0x1F00 ? 1 : 2;
    if (c < 0x27C0)
        return 0; // punctuation, signs, arrows, shapes
    if (c < 0x2C00)
        return 1; // mathematical signs and arrows of the second rank
    if (c < 0x2E80)
        return 2;
    if (c < 0x3000)
        return 2; // radicals
    if (c < 0x3100)
        return 0; // Japanese punctuation, kana
    if (c < 0x3400)
        return 1;
    if (c < 0x4E00)
        return 2; // CJK extension A
    if (c < 0xA000)
        return 0; // judged by whether CP932 holds it
    if (c < 0xE000)
        return 2; // Yi, Hangul, surrogates
    if (c < 0xF900)
        return 4; // private use
    if (c < 0xFB00)
        return 1;
    if (c < 0xFF00)
        return c == 0xFEFF ? 0 : 2; // presentation forms
    if (c < 0xFFF0)
        return 0; // full-width and half-width forms
    if (c < 0x10000)
        return 4;
    return 0; // emoji and the rest beyond the BMP: nothing CP932 bytes make
}

// A token: what lies between blanks, field commas and characters of Japanese text.
bool isTokenPart(char32_t c)
{
    return c > u' ' && c != u',' && c < 0x2000;
}

// For each character, whether it lies in a token that holds a plain Latin letter; one pass each way.
QList<bool> inLatinToken(const QList<char32_t> &chars)
{
    QList<bool> latin(chars.size(), false);
    qsizetype start = 0;
    for (qsizetype k = 0; k <= chars.size(); ++k) {
        if (k < chars.size() && isTokenPart(chars[k]))
            continue;
        bool plain = false;
        for (qsizetype j = start; j < k && !plain; ++j)
            plain = isPlainLetter(chars[j]);
        for (qsizetype j = start; j < k; ++j)
            latin[j] = plain;
        start = k + 1;
    }
    return latin;
}

} // namespace

int TextOddness::asUtf8(QByteArrayView line)
{
    const auto *s = reinterpret_cast<const uint8_t *>(line.constData());
    const int32_t length = int32_t(line.size());
    QList<char32_t> chars;
    chars.reserve(line.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        chars.append(char32_t(c < 0 ? 0xFFFD : c));
    }
    const QList<bool> latinToken = inLatinToken(chars);
    int points = 0;
    QString kanji;
    for (qsizetype k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        const char32_t before = k > 0 ? chars[k - 1] : 0;
        const char32_t after = k + 1 < chars.size() ? chars[k + 1] : 0;
        points += pointsOf(c);
        if (c >= 0x300 && c < 0x370 && !isLatinLetter(before) && !isPlainLetter(before) &&
            !isCommonGreekOrCyrillic(before))
            points += 4; // a combining mark with nothing to combine with
        // An accented letter belongs to a Latin word or name (an address, say) with plain letters too.
        if (isLatinLetter(c) && !latinToken[k])
            points += 2;
        // A sign, kana or kanji followed at once by a letter or sign of 0x40..0x7E: what the trail byte
        // of a CP932 character after a second-level kanji reads as.
        if (c >= 0x2000 && c < 0xA000 && after >= 0x40 && after <= 0x7E)
            points += 1;
        if (c >= 0x4E00 && c < 0xA000)
            kanji.append(QChar(char16_t(c)));
    }
    // One round trip for all the kanji: each comes back as itself when CP932 holds it.
    if (!kanji.isEmpty()) {
        const QString held = AnsiCodec::reduce(kanji);
        for (qsizetype k = 0; k < kanji.size(); ++k) {
            if (k >= held.size() || held.at(k) != kanji.at(k))
                points += 2;
        }
    }
    return points;
}

std::optional<int> TextOddness::asCp932(QByteArrayView line, int *stuck)
{
    const auto *s = reinterpret_cast<const uint8_t *>(line.constData());
    const qsizetype length = line.size();
    // Tokens of ASCII and half-width katakana, and whether each holds a plain Latin letter.
    QList<char32_t> bytes(length, char32_t(0x3000));
    for (qsizetype i = 0; i < length; ++i) {
        if (s[i] < 0x80 || (s[i] >= 0xA1 && s[i] <= 0xDF))
            bytes[i] = char32_t(s[i]);
        else
            ++i; // a double-byte character's trail byte stands for no letter
    }
    const QList<bool> latinToken = inLatinToken(bytes);
    int points = 0;
    // What the last character was: 0 ASCII or line start, 1 half-width katakana, 2 double-byte.
    int last = 0;
    for (qsizetype i = 0; i < length;) {
        const uint8_t b = s[i];
        if (b < 0x80) {
            last = 0;
            ++i;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) {
            // Half-width katakana stuck to a full-width character, or a sound mark that begins a word.
            const int before = points;
            if (last == 2)
                points += 2;
            // Or inside a Latin word or name.
            if (latinToken[i])
                points += 1;
            if (stuck && points > before)
                ++*stuck;
            if (last != 1 && (b == 0xDE || b == 0xDF))
                points += 2;
            last = 1;
            ++i;
            continue;
        }
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (!lead || i + 1 >= length)
            return std::nullopt;
        const uint8_t t = s[i + 1];
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return std::nullopt;
        const int code = b << 8 | t;
        if (last == 1) {
            points += 2;
            if (stuck)
                ++*stuck;
        }
        if (code >= 0x889F && code <= 0x9872)
            points += 0; // first-level kanji
        else if (b <= 0x84)
            points += 0; // signs, Latin, kana, Greek, Cyrillic, box drawing
        else if ((code >= 0x989F && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEAA4))
            points += 1; // second-level kanji
        else if (b == 0x87)
            points += 1; // NEC's signs
        else if (b >= 0xF0 && b <= 0xF9)
            points += 4; // the user's own characters
        else
            points += 2; // IBM's kanji and rows no character stands in
        last = 2;
        i += 2;
    }
    return points;
}
