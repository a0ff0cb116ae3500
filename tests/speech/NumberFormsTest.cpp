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
        // The year last: month first, or the day where it cannot be a month; with hyphens, year first.
        {"12/31/2026、31/12/2026、2/30/2026", "2026年12月31日、2026年12月31日、2/30/2026"},
        {"2026-12-16、2026-13-01、03-2026-12-16", "2026年12月16日、2026-13-01、03-2026-12-16"},
        // A small fraction is a date where a day, a time or the other end of a range of dates says so;
        // two months are neither.
        {"3/4 19:00、2/3日、3/4～3/10、1/2から1/5、12/28～1/4、1/2(火)～1/5",
         "3月4日 19:00、2月3日、3月4日～3月10日、1月2日から1月5日、12月28日～1月4日、1月2日、火曜日～1月5日"},
        {"1/3～1/2、10/11月号", "3分の1～2分の1、10/11月号"},
        // After a name in Latin letters, the name's numbers.
        {"Windows 10/11、iOS 17/18、Updated 12/16(火)", "Windows 10/11、iOS 17/18、Updated 12月16日、火曜日"},
        // Fractions: small ones, and those that cannot be dates; none that is improper.
        {"1/2、3/4、9/10、1/100、13/20", "2分の1、4分の3、10分の9、100分の1、20分の13"},
        {"2⁄3、10⁄3", "3分の2、3分の10"},
        {"50/50、24/7、1990/2000", "50/50、24/7、1990/2000"},
        // Part of a path, of a longer number or of a word: left as it is.
        {"/2026/12/16/、1/2/3、1/2.5、A1/2、1.2/3", "/2026/12/16/、1/2/3、1/2.5、A1/2、1.2/3"},
        // Scale words; m and k only before a currency (5m is five metres).
        {"1.5bn、1,500bn、3 billion、0.5tn", "15億、1兆5000億、30億、5000億"},
        {"200mドル、5kユーロ、5m、5km、2.5mn", "2億ドル、5000ユーロ、5m、5km、250万"},
        {"1.23456789012bn", "1.23456789012bn"},
        // A currency's name before the scale word, as a reading rule that moves its sign leaves it.
        {"1.5ドルbn、200ユーロm、5ドル billion", "15億ドル、2億ユーロ、50億ドル"},
        // Degrees Fahrenheit (℉ is °F in NFKC).
        {"98°F、98.6 °F、5°Fa", "華氏98度、華氏98.6度、5°Fa"},
        // Ordinals with their own suffix only.
        {"1st、2nd、3rd、4th、11th、12th、21st、22nd、30th、101st",
         "ファースト、セカンド、サード、フォース、イレブンス、"
         "トゥエルフス、トゥエンティファースト、トゥエンティセカンド、"
         "サーティース、第101"},
        {"1th、2st、11st、1stage", "1th、2st、11st、1stage"},
        // An era's letter before a year, or a date with dots.
        {"R6年度、H31.4.30、S64年", "令和6年度、平成31年4月30日、昭和64年"},
        {"R6、GR6年、R123年", "R6、GR6年、R123年"},
        // A day before a word that says so; a ratio or a score where no time is; a magnitude with its
        // decimal or before its quake; a decimal without its zero only where no word is before the dot.
        {"3/10現在、3/5に発表、1/2に減少", "3月10日現在、3月5日に発表、2分の1に減少"},
        {"1:1、3:2:1、12:30、9:00:15、1:25000、1:05.32", "1対1、3対2対1、12:30、9:00:15、1対25000、1分5秒32"},
        {"M7.3、M7級、M4、M3 Pro、R元年", "マグニチュード7.3、マグニチュード7級、M4、M3 Pro、令和元年"},
        {"(.5)、-.5、[未読].5、である.5月、..5", "(0.5)、-0.5、[未読]0.5、である.5月、..5"},
        // Kanji digits with 〇 only: 一二三 may be a name, 〇〇市 a name left out.
        {"二〇二四年、一〇〇人、一二三、〇×、〇〇市", "2024年、100人、一二三、〇×、〇〇市"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberForms::rewritten(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
}

} // namespace
