#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The system ANSI code page, which is always CP932 (Windows' Shift_JIS). Characters it cannot hold
// become a one-byte "?", and invalid bytes read back as "?".
class AnsiCodec
{
public:
    static QByteArray toAnsi(const QString &text);
    static QString fromAnsi(const QByteArray &bytes);
    // `substituted` tells whether some bytes were no CP932 character and were read as "?".
    static QString fromAnsi(QByteArrayView bytes, bool *substituted);
    // Length of the text in CP932 bytes.
    static qsizetype byteLength(const QString &text);
    // The text as it comes back from a round trip through CP932.
    static QString reduce(const QString &text);
};
