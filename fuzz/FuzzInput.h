#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Turns fuzzer bytes into text. With the top bit of the first byte set the rest is read as UTF-16
// (so NUL characters and lone surrogates come up), otherwise byte by byte as Latin-1, which keeps
// the markup characters easy for the fuzzer to find.
inline QString fuzzText(const uint8_t *data, size_t size, uint8_t mode)
{
    if (mode & 0x80) {
        QString text(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data, (size / 2) * 2);
        return text;
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
}
