#pragma once

#include <QString>
#include <QStringView>

// The character tests and the copying loop the hand scans of MarkupScan share.
namespace MarkupScanDetail
{

inline bool isTagBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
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
// i go (0 to keep the character). The text is returned shared when nothing goes.
template <typename Skip> QString dropWhere(const QString &text, Skip skip)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    for (qsizetype i = 0; i < n;) {
        const qsizetype len = skip(i);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!changed) {
            out.reserve(n);
            changed = true;
        }
        out += all.mid(copied, i - copied);
        i += len;
        copied = i;
    }
    if (!changed)
        return text;
    out += all.mid(copied);
    return out;
}

} // namespace MarkupScanDetail
