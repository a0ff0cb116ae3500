#pragma once

#include <QString>
#include <QStringView>

// How a newsreader reads numbers written in digits, in katakana: groups of 万, 億, 兆 and 京 with
// their sound changes (サンビャク, ハッセン, イッチョウ), decimals with テン. Numbers too long for the
// groups, and those with a leading zero (an area code, 007), are read digit by digit.
class NumberReading
{
public:
    // Digits of integers longer than this are read one by one (京 is the last group we say).
    static constexpr qsizetype MaxGroupedDigits = 20;

    // An integer of ASCII digits, as a whole number (0 is ゼロ).
    static QString integer(QStringView digits);
    // An integer and the digits after its decimal point: 2.5 is ニテンゴ, 0.25 レイテンニゴ.
    static QString decimal(QStringView whole, QStringView fraction);
    // Every digit on its own: 03 is ゼロサン.
    static QString digitByDigit(QStringView digits);
    static QString digit(QChar c);
};
