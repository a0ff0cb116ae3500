#pragma once

#include <QByteArray>
#include <QString>

// The quick UTF-8 test and the UTF-8 decoder the HTTP client chooses between for a downloaded text.
namespace modUtf8Encode {

// Whether the first `n` bytes look like UTF-8: no misplaced continuation byte and more than one
// multi-byte sequence. Pure ASCII and text with a single multi-byte character answer false; a
// sequence cut off by the end of the span ends the test.
bool IsUtf8(const QByteArray &bytes, qint32 n);

// The bytes as UTF-8. A leading byte-order mark stays in the text as U+FEFF; invalid bytes become
// U+FFFD.
QString Decode_Utf8(const QByteArray &bytes);

} // namespace modUtf8Encode
