#pragma once

#include <QByteArrayView>

#include <optional>

// How odd a line's bytes would be as the text of a Japanese user's files, read as UTF-8 and read as
// CP932, in points. Short CP932 lines (half-width katakana above all) can be valid UTF-8 as they are,
// and UTF-8 Japanese is often valid CP932 too; what each reading makes of such bytes tells them apart:
// UTF-8 read from CP932 bytes gives combining marks with nothing to combine with, accented letters
// outside any Latin word, C1 controls, letters of far scripts and kanji CP932 does not hold; CP932
// read from UTF-8 bytes gives second-level kanji (every UTF-8 lead byte of Japanese is one), half-width
// katakana stuck to full-width characters and rows no text uses. bench_damaged_lines measures it.
namespace TextOddness {

// As UTF-8; the line must be valid UTF-8.
int asUtf8(QByteArrayView line);
// As CP932; nothing when the bytes are no CP932 at all (a byte no character begins with, a lead byte
// without its trail), which settles it. `stuck`, when given, counts the half-width katakana stuck to a
// Latin letter or a full-width character, what CP932 text hardly ever holds.
std::optional<int> asCp932(QByteArrayView line, int *stuck = nullptr);

} // namespace TextOddness
