#pragma once

#include <QByteArray>
#include <QString>

// Decodes text in an unknown Japanese encoding straight to UTF-16. The encoding is guessed from the
// bytes: a UTF-16 byte-order mark, ISO-2022-JP by its escapes, plain ASCII, strictly valid UTF-8
// (even with a single multi-byte character), and otherwise Shift_JIS (CP932), EUC-JP or damaged
// UTF-8, whichever reads with the fewest broken and the fewest implausible characters. The readings
// go a piece at a time: one nobody waits for any more (AwaitedWork::givenUp) ends after a piece,
// decode() then giving an empty text.
class JapaneseDecoder
{
public:
    enum class Encoding { Ascii, Utf8, Utf16LE, Utf16BE, Iso2022Jp, ShiftJis, EucJp };

    static Encoding guess(const QByteArray &bytes);
    static QString decode(const QByteArray &bytes);
    // A UTF-16 byte-order mark is dropped; a UTF-8 one stays, as the UTF-8 decoder keeps it. Bytes
    // that are not valid in the encoding read as "?" (U+FFFD in UTF-8 and UTF-16).
    static QString decode(const QByteArray &bytes, Encoding encoding);
    // The name nkf --guess gives the encoding ("Shift_JIS", "EUC-JP", "UTF-16" ...).
    static QString name(Encoding encoding);
};
