#pragma once

#include "platform/ScanPace.h"

#include <QString>
#include <QStringView>

// The character tests and the copying loop the hand scans of MarkupScan share.
namespace MarkupScanDetail {

inline bool isTagBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

inline bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether text character `u` matches the name character `c` as a pattern ignoring case does: in
// either case, and "k" also the Kelvin sign, "s" also the long s.
inline bool sameLetter(char16_t c, char16_t u)
{
    if (u == c)
        return true;
    if (!isAsciiLetter(c))
        return false;
    const char16_t lower = c | 0x20;
    if (u < 0x80)
        return (u | 0x20) == lower && isAsciiLetter(u);
    return (lower == u'k' && u == 0x212A) || (lower == u's' && u == 0x017F);
}

// Whether `text` holds the name `lower` (ASCII, small letters) at i, as sameLetter compares.
inline bool nameAt(QStringView text, qsizetype i, QStringView lower)
{
    if (i < 0 || i + lower.size() > text.size())
        return false;
    for (qsizetype k = 0; k < lower.size(); ++k) {
        if (!sameLetter(lower[k].unicode(), text[i + k].unicode()))
            return false;
    }
    return true;
}

// ASCII letters compared ignoring case; `lower` is the small letter.
inline bool isLetter(QChar c, char16_t lower)
{
    return c.unicode() == lower || c.unicode() == lower - (u'a' - u'A');
}

// Whether text holds, at i, the five-character mark "&_xy;" in either letter case.
inline bool markAt(QStringView text, qsizetype i, char16_t x, char16_t y)
{
    return i + 5 <= text.size() && text[i] == u'&' && text[i + 1] == u'_' && isLetter(text[i + 2], x) &&
           isLetter(text[i + 3], y) && text[i + 4] == u';';
}

// The length of the line split or headline mark at i, or 0.
inline qsizetype splitOrHeadlineAt(QStringView text, qsizetype i)
{
    return markAt(text, i, u'r', u'r') || markAt(text, i, u'h', u'l') ? 5 : 0;
}

inline bool isMarkOpener(QChar c)
{
    return c == u'〈' || c == u'《' || c == u'〔';
}

inline bool isMarkCloser(QChar c)
{
    return c == u'〉' || c == u'》' || c == u'〕';
}

// Copies text into out while dropping the ranges `skip` names: skip(i) gives how many characters at
// i go (0 to keep the character). The text is returned shared when nothing goes. The pass keeps to
// the page's budget: once that ends, what it made is kept and what it did not come to is left out
// (a text in which nothing went by then is given back as it is).
template <typename Skip> QString dropWhere(const QString &text, Skip skip)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    ScanPace pace;
    qsizetype nextLook = ScanPace::kUnits;
    for (qsizetype i = 0; i < n;) {
        if (i >= nextLook) {
            if (!pace.step(i - nextLook + ScanPace::kUnits))
                break;
            nextLook = i + ScanPace::kUnits;
        }
        const qsizetype len = skip(i);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!changed) {
            out.reserve(n);
            changed = true;
        }
        if (!pace.copy(out, all.mid(copied, i - copied)))
            break;
        i += len;
        copied = i;
    }
    if (!changed)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

} // namespace MarkupScanDetail
