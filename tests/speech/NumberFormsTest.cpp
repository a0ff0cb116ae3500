#include "speech/NumberForms.h"

#include <gtest/gtest.h>

namespace {

// Each form is rewritten only where it means what it is taken for: a date that is a date, a fraction
// that is no date, a scale word that is one, an ordinal with its own suffix. Anything else keeps its
// digits and marks, for a number read as written is better than one read as another.
TEST(NumberForms, AreWrittenAsJapaneseWritesThemOnlyWhereTheyMeanIt)
{
    struct Case {
        const char *text;
        const char *written;
    };
    const Case cases[] = {
        // Dates, with a day of the week after them; the 29th of February only in a leap year.
        {"2026/12/16、2026/12、2026.12.16", "2026年12月16日、2026年12月、2026年12月16日"},
        {"12/16(火)と1/2（祝）", "12月16日、火曜日と1月2日、祝日"},
        {"2024/2/29と2025/2/29", "2024年2月29日と2025/2/29"},
        {"2026/13/1、2026/4/31", "2026/13/1、2026/4/31"},
        // Fractions: small ones, and those that cannot be dates; none that is improper.
        {"1/2、3/4、9/10、1/100、13/20", "2分の1、4分の3、10分の9、100分の1、20分の13"},
        {"2⁄3、10⁄3", "3分の2、3分の10"},
        {"50/50、24/7", "50/50、24/7"},
        // Part of a path, of a longer number or of a word: left as it is.
        {"/2026/12/16/、1/2/3、1/2.5、A1/2、1.2/3", "/2026/12/16/、1/2/3、1/2.5、A1/2、1.2/3"},
        // Scale words; m and k only before a currency (5m is five metres).
        {"1.5bn、1,500bn、3 billion、0.5tn", "15億、1兆5000億、30億、5000億"},
        {"200mドル、5kユーロ、5m、5km、2.5mn", "2億ドル、5000ユーロ、5m、5km、250万"},
        {"1.23456789012bn", "1.23456789012bn"},
        // Ordinals with their own suffix only.
        {"1st、2nd、3rd、4th、11th、12th、21st、22nd、30th、101st",
         "ファースト、セカンド、サード、フォース、イレブンス、"
         "トゥエルフス、トゥエンティファースト、トゥエンティセカンド、"
         "サーティース、第101"},
        {"1th、2st、11st、1stage", "1th、2st、11st、1stage"},
        // An era's letter before a year, or a date with dots.
        {"R6年度、H31.4.30、S64年", "令和6年度、平成31年4月30日、昭和64年"},
        {"R6、GR6年、R123年", "R6、GR6年、R123年"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberForms::rewritten(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
}

} // namespace
