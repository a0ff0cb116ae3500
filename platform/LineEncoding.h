#pragma once

#include <QByteArrayView>
#include <QString>

// How one line of a data file that is not valid UTF-8 as a whole is read. A valid UTF-8 line is
// UTF-8. A line that is not, but whose Japanese characters are mostly whole UTF-8 sequences, is a
// UTF-8 line with some bytes lost or changed (a bad sector, a cut copy, an editor's slip): it is read
// as UTF-8 with a "?" for each broken sequence, so that what is left of it stays readable. Any other
// line is CP932, as older versions wrote it.
//
// CP932 text can hold byte runs that happen to be valid UTF-8 (a second-level kanji followed by a
// kana, half-width katakana), so one whole sequence proves nothing. A damaged line is told by its
// three-byte sequences that decode to characters CP932 itself holds: more of them than broken
// sequences, or as many when the line is no clean CP932 either. Measured by bench_damaged_lines: no
// CP932 line of the program's own texts, nor any of a dictionary's 390,000 words and readings, is
// taken for damaged UTF-8, while about nine in ten one-byte damages of a line of text are found. A
// word of one or two characters that lost a byte keeps too little to tell, and stays CP932.
namespace LineEncoding {

// UTF-8 whose first character may be U+FEFF: a file's own BOM is dropped before this.
QString fromUtf8(QByteArrayView bytes);
// One line, without its line end. `lossy` becomes true (it is never reset) when the line was not read
// whole: a damaged UTF-8 line, or CP932 with bytes that are no character, read as "?".
QString decodeLine(QByteArrayView line, bool &lossy);

} // namespace LineEncoding
