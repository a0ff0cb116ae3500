#pragma once

#include <QString>

// Numbers written in forms whose meaning a reading of their digits and marks loses, rewritten as
// Japanese writes them, so that either voice reads them as a newsreader does:
// - a date with slashes or dots (2026/12/16, 2026.12.16, 2026/12) as 2026年12月16日 (2026年12月), a
//   month and day (12/16, also 1/2 before a day of the week, a time or a word such as 現在) as 12月16日,
//   where they make a date;
// - a fraction with a slash (1/2, 2⁄3) as 2分の1 where it is no date: a proper fraction of ten or
//   less (1/2, 3/4), or one that cannot be a date (1/100);
// - an amount in billions, millions or trillions (1.5bn, 3 billion; 200m and 5k only before a
//   currency, 200mドル) in 億, 万 and 兆 (15億, 2億ドル);
// - an ordinal (1st, 22nd) as the English word in katakana (ファースト), past the 99th as 第N;
// - a Japanese era's letter before a year (R6年, H31.4.30, R元年) as the era's name (令和6年,
//   平成31年4月30日, 令和元年);
// - numbers with colons that make no time (1:1, 16:9) as a ratio or a score, 1対1;
// - an earthquake's magnitude (M7.3, M7級) as マグニチュード7.3;
// - a decimal written without its zero (.5, −.5) with it, 0.5;
// - a number in kanji digits with 〇 (二〇二四年) in digits, 2024年.
// The text is in NFKC: ASCII digits and letters. What is no such form stays as it is.
namespace NumberForms {

QString rewritten(const QString &text);

} // namespace NumberForms
