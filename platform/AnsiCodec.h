#pragma once

#include <QByteArray>
#include <QString>

// The system ANSI code page, which is always CP932 (Windows' Shift_JIS). Characters it cannot hold
// become a one-byte "?", and invalid bytes read back as "?".
class AnsiCodec
{
public:
    static QByteArray toAnsi(const QString &text);
    static QString fromAnsi(const QByteArray &bytes);
    // Length of the text in CP932 bytes.
    static qsizetype byteLength(const QString &text);
    // The text as it comes back from a round trip through CP932.
    static QString reduce(const QString &text);
};
