#pragma once

#include <QByteArrayView>
#include <QString>

// How the lines of a data file are read, each as UTF-8 or as CP932 (older versions wrote CP932, and a
// file merged from an old and a new one holds both).
//
// A line that is not valid UTF-8, but whose characters are mostly whole UTF-8 sequences, is a UTF-8
// line with some bytes lost or changed (a bad sector, a cut copy, an editor's slip): it is read as
// UTF-8 with a "?" for each broken sequence, whatever its length, so that what is left of it stays
// readable. CP932 text can hold byte runs that happen to be valid UTF-8 (a second-level kanji followed
// by a kana, half-width katakana), so one whole sequence proves nothing: a damaged line is told by its
// whole sequences that CP932 bytes do not make (three-byte ones of characters CP932 holds, four-byte
// ones such as emoji, accented letters inside Latin words), more of them than broken sequences, or as
// many when the line is no clean CP932 either. Any other invalid line is CP932.
//
// A line that is valid UTF-8 and valid CP932 alike (short half-width katakana words, a few CP932
// lines) is read as the reading its own bytes make less odd (TextOddness); where they tie, as the
// file's other lines are read. In a file whose other lines are all CP932, it is CP932.
//
// A line read as CP932 is written back as other bytes. Where the file holds valid UTF-8 (that line
// itself, or another), it may be UTF-8 read the other way or damaged into clean CP932: the file then
// counts as not read whole (`lossy`), so that its bytes are kept before a save. In a file whose other
// lines are all CP932, a line that reads as well or better as CP932 is no such doubt.
//
// Measured by bench_damaged_lines.
namespace LineEncoding {

// UTF-8 whose first character may be U+FEFF: a file's own BOM is dropped before this.
QString fromUtf8(QByteArrayView bytes);
// One line that is not valid UTF-8, without its line end. `lossy` becomes true (it is never reset)
// when the line was not read whole: a damaged UTF-8 line, or CP932 with bytes that are no character,
// read as "?".
QString decodeLine(QByteArrayView line, bool &lossy);
// A whole file's text after its BOM, line by line; the line ends are kept as they are.
QString decodeLines(QByteArrayView text, bool &lossy);

} // namespace LineEncoding
