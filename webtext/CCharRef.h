#pragma once

#include <QString>

class ScanPace;

// Turns HTML and XML character references, and the %XX escapes of URLs, into characters that the
// speech engine and the display can use: characters CP932 cannot hold are dropped, not turned into "?".
// Each pass keeps to the budget of the page it reads (ScanPace): once that ends, what it made is
// kept and what it did not come to is left out.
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
    static QString withoutUnknownNames(const QString &text, ScanPace &pace);
    static QString withoutEscapedAmpersands(const QString &text, ScanPace &pace);
};
