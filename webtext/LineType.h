#pragma once

#include <QtGlobal>

// The kind of an article line. It decides the voice that speaks the line and what Enter does on it
// (codes 1, 2, 101, 102 and 301).
namespace LineType
{

constexpr qint16 Text = 0;
constexpr qint16 Link = 1;
constexpr qint16 Mail = 2;
constexpr qint16 Headline = 3;
constexpr qint16 Anchor = 4;
// A line inside a quote block of depth N (1 to 99) is QuoteBase + N, or EnglishQuoteBase + N.
constexpr qint16 QuoteBase = 4;
constexpr qint16 EnglishText = 100;
constexpr qint16 EnglishLink = 101;
constexpr qint16 EnglishMail = 102;
constexpr qint16 EnglishHeadline = 103;
constexpr qint16 EnglishAnchor = 104;
constexpr qint16 EnglishQuoteBase = 104;
constexpr qint16 Attachment = 200;
constexpr qint16 PitchText = 300;
constexpr qint16 FeedLink = 301;

inline bool isLink(qint16 kind)
{
    return kind == Link || kind == EnglishLink;
}

inline bool isMail(qint16 kind)
{
    return kind == Mail || kind == EnglishMail;
}

// The lines Enter acts on (links, mail addresses, feed registrations): their text stands for the
// address behind them.
inline bool isActionLine(qint16 kind)
{
    return isLink(kind) || isMail(kind) || kind == FeedLink;
}

} // namespace LineType
