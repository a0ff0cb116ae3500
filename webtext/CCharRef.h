#pragma once

#include <QString>

// Turns HTML and XML character references, and the %XX escapes of URLs, into characters that the
// speech engine and the display can use: characters CP932 cannot hold are dropped, not turned into "?".
class CCharRef
{
public:
    CCharRef();

    // The program-wide instance, created on first use.
    static CCharRef &global();

    void InitInstance();
    // Decimal, then hexadecimal, then named references.
    QString decode(const QString &str);
    QString Decode_Numeric10(const QString &str);
    QString Decode_Numeric16(const QString &str);
    QString Decode_Character(const QString &str);
    QString Decode_URLEncoding(const QString &str);

private:
    QString decodeNumeric(const QString &str, int base);
};
