#include "speech/NumberForms.h"

#include "speech/CharacterClass.h"

#include <QList>
#include <QStringList>

#include <algorithm>

// Inside the namespace, so that the helpers' names are this file's own in a unity build.
namespace NumberForms {
namespace {

const QChar kFractionSlashChar(char16_t(CharacterClass::kFractionSlash));

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLatin(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QChar at(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

qsizetype digitsEnd(QStringView text, qsizetype pos)
{
    while (isDigit(at(text, pos)))
        ++pos;
    return pos;
}

// A run of digits as a number, when it has at most nine.
int value(QStringView digits)
{
    return digits.size() <= 9 ? digits.toInt() : -1;
}

// Digits without the zeros in front (05 is 5).
QString plain(QStringView digits)
{
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros).toString();
}

// Runs of digits at `pos` parted by `separator` and nothing else; `end` gets where they end.
QList<QStringView> groupsAt(QStringView text, qsizetype pos, QChar separator, qsizetype *end)
{
    QList<QStringView> groups;
    qsizetype i = pos;
    while (true) {
        const qsizetype stop = digitsEnd(text, i);
        groups.append(text.mid(i, stop - i));
        i = stop;
        if (at(text, i) != separator || !isDigit(at(text, i + 1)))
            break;
        ++i;
    }
    *end = i;
    return groups;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether month and day make a date; with no year (0), the 29th of February does.
bool isDate(int year, int month, int day)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    if (month == 2 && year > 0 && !isLeapYear(year))
        return day <= 28;
    return day <= days[month - 1];
}

bool isYear(QStringView digits)
{
    return digits.size() == 4 && value(digits) >= 1000;
}

// A day of the week in brackets after a date ("(火)", "（祝）"): where it ends, or -1.
qsizetype weekdayEnd(QStringView text, qsizetype i)
{
    if (at(text, i) == QLatin1Char(' '))
        ++i;
    static const QString days = QStringLiteral("月火水木金土日祝");
    const bool bracketed = (at(text, i) == QLatin1Char('(') || at(text, i) == QChar(0xFF08)) &&
                           days.contains(at(text, i + 1)) &&
                           (at(text, i + 2) == QLatin1Char(')') || at(text, i + 2) == QChar(0xFF09));
    return bracketed ? i + 3 : -1;
}

// A date with the day of the week written after it, when there is one, as the reading rules write
// it after a date in kanji: 12月16日、火曜日.
QString withWeekday(const QString &date, QStringView text, qsizetype *end)
{
    const qsizetype weekday = weekdayEnd(text, *end);
    if (weekday < 0 || !date.endsWith(u'日'))
        return date;
    const QChar day = text.at(weekday - 2);
    *end = weekday;
    return date + QStringLiteral("、") + day + (day == u'祝' ? QStringLiteral("日") : QStringLiteral("曜日"));
}

QString date(QStringView year, QStringView month, QStringView day)
{
    QString out;
    if (!year.isEmpty())
        out += plain(year) + QStringLiteral("年");
    out += plain(month) + QStringLiteral("月");
    if (!day.isEmpty())
        out += plain(day) + QStringLiteral("日");
    return out;
}

QString fraction(QStringView numerator, QStringView denominator)
{
    return plain(denominator) + QStringLiteral("分の") + plain(numerator);
}

// The marks of a range between two dates or numbers ("3/4～3/10", "3/4から3/10", as the reading rules
// write it): where the mark at `i` ends, or -1.
qsizetype rangeMarkEnd(QStringView text, qsizetype i)
{
    if (at(text, i) == QLatin1Char(' '))
        ++i;
    qsizetype end = -1;
    if (QStringView(u"~\u301C\uFF5E").contains(at(text, i)))
        end = i + 1;
    else if (text.mid(i).startsWith(u"から"))
        end = i + 2;
    if (end > 0 && at(text, end) == QLatin1Char(' '))
        ++end;
    return end;
}

// A month and a day written with a slash ("12/28") at `pos`: its month and day, or false.
bool monthDayAt(QStringView text, qsizetype pos, int *month, int *day)
{
    qsizetype end = 0;
    const QList<QStringView> g = groupsAt(text, pos, QLatin1Char('/'), &end);
    if (g.size() != 2 || g[0].size() > 2 || g[1].size() > 2 || at(text, end) == QLatin1Char('/'))
        return false;
    *month = value(g[0]);
    *day = value(g[1]);
    return isDate(0, *month, *day);
}

// Whether two months and days follow one another as the ends of a range of dates do: later in the
// same month or a later month, or over a year's end (12/28～1/4).
bool inOrder(int month, int day, int laterMonth, int laterDay)
{
    return month < laterMonth || (month == laterMonth && day < laterDay) || (month == 12 && laterMonth == 1);
}

// Whether the month and day at `pos`, ending at `end`, are one end of a range of dates: the other end
// a month and day too, in the order of a calendar. "3/4～3/10" and "12/28～1/4" are dates, "1/3～1/2"
// fractions.
bool endOfDateRange(QStringView text, qsizetype pos, qsizetype end, int month, int day)
{
    int otherMonth = 0;
    int otherDay = 0;
    if (const qsizetype next = rangeMarkEnd(text, end); next > 0 && monthDayAt(text, next, &otherMonth, &otherDay))
        return inOrder(month, day, otherMonth, otherDay);
    // The range's first end before this one: the digits, slash and digits before its mark.
    for (qsizetype from = pos - 1; from >= 0 && pos - from <= 8; --from) {
        if (rangeMarkEnd(text, from) != pos)
            continue;
        qsizetype start = from;
        // A day of the week after it: 1/2(火)～1/5.
        for (qsizetype weekday = from - 4; weekday <= from - 3; ++weekday) {
            if (weekday >= 0 && weekdayEnd(text, weekday) == from)
                start = from = weekday;
        }
        while (start > 0 && (isDigit(at(text, start - 1)) || at(text, start - 1) == QLatin1Char('/')))
            --start;
        if (start < from && !isDigit(at(text, start - 1)) && monthDayAt(text, start, &otherMonth, &otherDay) &&
            digitsEnd(text, digitsEnd(text, start) + 1) == from)
            return inOrder(otherMonth, otherDay, month, day);
    }
    return false;
}

// Whether a time follows at `i` (3/4 19:00): then what comes before it is a date.
bool timeAt(QStringView text, qsizetype i)
{
    if (at(text, i) == QLatin1Char(' '))
        ++i;
    const qsizetype hour = digitsEnd(text, i);
    return hour > i && hour - i <= 2 && at(text, hour) == QLatin1Char(':') && digitsEnd(text, hour + 1) == hour + 3;
}

// Whether a word at `i` says that what stands before it is a day (3/10現在, 3/10付, 3/4午後, 3/5に発表):
// one a fraction never has after it.
bool dayWordAt(QStringView text, qsizetype i)
{
    if (at(text, i) == u'に')
        ++i;
    static const char16_t *const words[] = {u"現在", u"時点", u"付",       u"以降", u"午前",   u"午後",
                                            u"正午", u"未明", u"深夜",     u"発売", u"発表",   u"公開",
                                            u"開幕", u"開催", u"締め切り", u"締切", u"投開票", u"告示"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char16_t *word) { return text.mid(i).startsWith(QStringView(word)); });
}

// Whether a name in Latin letters and a space stand before `pos`: the numbers after it are the
// name's (Windows 10/11, iOS 17/18), no date or fraction unless something says so (a day of the week).
bool afterName(QStringView text, qsizetype pos)
{
    return at(text, pos - 1) == QLatin1Char(' ') && isLatin(at(text, pos - 2));
}

// What digits parted by slashes at `pos` mean, written as Japanese writes it; null when they are no
// date or fraction.
QString slashed(QStringView text, qsizetype pos, qsizetype *end)
{
    const QList<QStringView> g = groupsAt(text, pos, QLatin1Char('/'), end);
    // Part of a path or a longer run of numbers (/2026/12/16/, 1/2.5): left as it is.
    if (at(text, *end) == QLatin1Char('/') || (at(text, *end) == QLatin1Char('.') && isDigit(at(text, *end + 1))))
        return {};
    if (g.size() == 3) {
        if (isYear(g[0]) && g[1].size() <= 2 && g[2].size() <= 2 && isDate(value(g[0]), value(g[1]), value(g[2])))
            return withWeekday(date(g[0], g[1], g[2]), text, end);
        // The year last: month first as in America (12/31/2026), or the day first where it cannot be
        // a month (31/12/2026).
        if (!isYear(g[2]) || g[0].size() > 2 || g[1].size() > 2)
            return {};
        const bool dayFirst = value(g[0]) > 12;
        const QStringView month = dayFirst ? g[1] : g[0];
        const QStringView day = dayFirst ? g[0] : g[1];
        return isDate(value(g[2]), value(month), value(day)) ? withWeekday(date(g[2], month, day), text, end)
                                                             : QString();
    }
    if (g.size() != 2)
        return {};
    const int a = value(g[0]);
    const int b = value(g[1]);
    if (a < 0 || b < 0)
        return {};
    // Two months (10/11月号) are neither a date nor a fraction; a day (12/24日) is a date's.
    if (at(text, *end) == u'月')
        return {};
    if (isYear(g[0]) && g[1].size() <= 2 && b >= 1 && b <= 12)
        return date(g[0], g[1], {});
    const bool monthAndDay = g[0].size() <= 2 && g[1].size() <= 2 && isDate(0, a, b);
    if (monthAndDay && at(text, *end) == u'日') {
        ++*end;
        return withWeekday(date({}, g[0], g[1]), text, end);
    }
    if (monthAndDay && (weekdayEnd(text, *end) >= 0 || timeAt(text, *end) || dayWordAt(text, *end) ||
                        endOfDateRange(text, pos, *end, a, b)))
        return withWeekday(date({}, g[0], g[1]), text, end);
    if (afterName(text, pos))
        return {};
    // Halves, thirds, quarters: the fractions news writes with a slash.
    if (a > 0 && a < b && b <= 10)
        return fraction(g[0], g[1]);
    if (monthAndDay)
        return date({}, g[0], g[1]);
    // Two years (1990/2000年, 2024/2025年度) are no fraction.
    if (isYear(g[0]) && isYear(g[1]))
        return {};
    return a < b ? fraction(g[0], g[1]) : QString();
}

// A date written with dots and a year of four digits (2026.12.16), or null.
QString dotted(QStringView text, qsizetype pos, qsizetype *end)
{
    const QList<QStringView> g = groupsAt(text, pos, QLatin1Char('.'), end);
    if (g.size() != 3 || !isYear(g[0]) || g[1].size() > 2 || g[2].size() > 2 ||
        !isDate(value(g[0]), value(g[1]), value(g[2])))
        return {};
    return withWeekday(date(g[0], g[1], g[2]), text, end);
}

// A date written with hyphens and a year of four digits (2026-12-16), or null: said as a telephone
// number or an address otherwise.
QString hyphened(QStringView text, qsizetype pos, qsizetype *end)
{
    const QList<QStringView> g = groupsAt(text, pos, QLatin1Char('-'), end);
    if (g.size() != 3 || !isYear(g[0]) || g[1].size() > 2 || g[2].size() > 2 ||
        !isDate(value(g[0]), value(g[1]), value(g[2])) ||
        (at(text, *end) == QLatin1Char('-') && isDigit(at(text, *end + 1))))
        return {};
    return withWeekday(date(g[0], g[1], g[2]), text, end);
}

// The English ordinals in katakana, as a Japanese newsreader says them.
const char16_t *const kOrdinals[] = {
    u"",
    u"ファースト",
    u"セカンド",
    u"サード",
    u"フォース",
    u"フィフス",
    u"シックスス",
    u"セブンス",
    u"エイス",
    u"ナインス",
    u"テンス",
    u"イレブンス",
    u"トゥエルフス",
    u"サーティーンス",
    u"フォーティーンス",
    u"フィフティーンス",
    u"シックスティーンス",
    u"セブンティーンス",
    u"エイティーンス",
    u"ナインティーンス",
};
const char16_t *const kTens[] = {u"",           u"",           u"トゥエンティ", u"サーティ",
                                 u"フォーティ", u"フィフティ", u"シックスティ", u"セブンティ",
                                 u"エイティ",   u"ナインティ"};
const char16_t *const kTenths[] = {u"",
                                   u"",
                                   u"トゥエンティース",
                                   u"サーティース",
                                   u"フォーティース",
                                   u"フィフティース",
                                   u"シックスティース",
                                   u"セブンティース",
                                   u"エイティース",
                                   u"ナインティース"};

// An ordinal (1st, 22nd, 100th) at `pos`, or null; its suffix must be the number's own.
QString ordinal(QStringView text, qsizetype pos, qsizetype *end)
{
    const qsizetype stop = digitsEnd(text, pos);
    const QString suffix = text.mid(stop, 2).toString().toLower();
    if (isLatin(at(text, stop + 2)) || stop - pos > 9)
        return {};
    const int n = value(text.mid(pos, stop - pos));
    const int lastTwo = n % 100;
    const QString wanted = (lastTwo >= 11 && lastTwo <= 13) ? QStringLiteral("th")
                           : n % 10 == 1                    ? QStringLiteral("st")
                           : n % 10 == 2                    ? QStringLiteral("nd")
                           : n % 10 == 3                    ? QStringLiteral("rd")
                                                            : QStringLiteral("th");
    if (n < 1 || suffix != wanted)
        return {};
    *end = stop + 2;
    if (n < 20)
        return QString::fromUtf16(kOrdinals[n]);
    if (n < 100)
        return n % 10 == 0 ? QString::fromUtf16(kTenths[n / 10])
                           : QString::fromUtf16(kTens[n / 10]) + QString::fromUtf16(kOrdinals[n % 10]);
    return QStringLiteral("第") + plain(text.mid(pos, stop - pos));
}

struct Scale {
    const char16_t *word;
    int zeros;
    bool onlyBeforeCurrency; // m and k alone are metres and kilo-anything
};
const Scale kScales[] = {
    {u"trillion", 12, false}, {u"billion", 9, false}, {u"million", 6, false}, {u"tn", 12, false},
    {u"bn", 9, false},        {u"mn", 6, false},      {u"m", 6, true},        {u"k", 3, true},
};
const char16_t *const kCurrencies[] = {u"ドル",   u"ユーロ",   u"ポンド", u"円",    u"元",
                                       u"ウォン", u"ルーブル", u"ルピー", u"フラン"};

// The name of a currency at `i`, or an empty view.
QStringView currencyAt(QStringView text, qsizetype i)
{
    for (const char16_t *currency : kCurrencies) {
        if (text.mid(i).startsWith(QStringView(currency)))
            return QStringView(currency);
    }
    return {};
}

// Digits of a whole number in Japanese groups of four: 1500000000 as 15億, 1200000000000 as 1兆2000億.
QString grouped(const QString &digits)
{
    static const char16_t *const units[] = {u"", u"万", u"億", u"兆", u"京"};
    constexpr int kGroups = 5;
    if (digits.size() > 4 * kGroups)
        return {};
    QString out;
    const qsizetype groups = (digits.size() + 3) / 4;
    qsizetype from = 0;
    for (qsizetype g = groups - 1; g >= 0; --g) {
        const qsizetype width = digits.size() - from - g * 4;
        const QString group = plain(QStringView(digits).mid(from, width));
        from += width;
        if (group != QLatin1String("0"))
            out += group + QString::fromUtf16(units[g]);
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// An amount with a scale word after it (1.5bn, 3 billion, 200m before a currency) at `pos` in 億, 万
// and 兆, or null.
QString scaled(QStringView text, qsizetype pos, qsizetype *end)
{
    qsizetype i = digitsEnd(text, pos);
    QString whole = text.mid(pos, i - pos).toString();
    // Groups of three after commas (1,500bn).
    while (at(text, i) == QLatin1Char(',') && digitsEnd(text, i + 1) == i + 4) {
        whole += text.mid(i + 1, 3);
        i += 4;
    }
    QString fraction;
    if (at(text, i) == QLatin1Char('.') && isDigit(at(text, i + 1))) {
        const qsizetype stop = digitsEnd(text, i + 1);
        fraction = text.mid(i + 1, stop - i - 1).toString();
        i = stop;
    }
    // A currency's name between the amount and its scale word, as a reading rule that moves a
    // currency's sign after the amount leaves it ($1.5bn as 1.5ドルbn), goes after the scale word.
    const QStringView currency = currencyAt(text, i);
    i += currency.size();
    const qsizetype wordAt = at(text, i) == QLatin1Char(' ') ? i + 1 : i;
    for (const Scale &scale : kScales) {
        const QStringView word(scale.word);
        if (!text.mid(wordAt).startsWith(word, Qt::CaseInsensitive) || isLatin(at(text, wordAt + word.size())))
            continue;
        const qsizetype after = wordAt + word.size();
        const bool currencyBefore = !currency.isEmpty() || QStringView(u"$€£¥").contains(at(text, pos - 1));
        if (scale.onlyBeforeCurrency && currencyAt(text, after).isEmpty() && !currencyBefore)
            return {};
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (fraction.size() > scale.zeros)
            return {};
        const QString digits = plain(whole + fraction + QString(scale.zeros - fraction.size(), QLatin1Char('0')));
        const QString said = grouped(digits);
        if (said.isEmpty())
            return {};
        *end = after;
        return said + currency.toString();
    }
    return {};
}

// A temperature in degrees Fahrenheit at `pos` (98°F, the plain form of 98℉) as 華氏98度, or null.
QString fahrenheit(QStringView text, qsizetype pos, qsizetype *end)
{
    qsizetype i = digitsEnd(text, pos);
    if (at(text, i) == QLatin1Char('.') && isDigit(at(text, i + 1)))
        i = digitsEnd(text, i + 1);
    const QStringView number = text.mid(pos, i - pos);
    if (at(text, i) == QLatin1Char(' '))
        ++i;
    if (!text.mid(i).startsWith(u"°F") || isLatin(at(text, i + 2)))
        return {};
    *end = i + 2;
    return QStringLiteral("華氏") + number.toString() + QStringLiteral("度");
}

// The names of the Japanese eras by the letter that stands for them before a year.
QString eraName(QChar letter)
{
    switch (letter.unicode()) {
    case u'M':
        return QStringLiteral("明治");
    case u'T':
        return QStringLiteral("大正");
    case u'S':
        return QStringLiteral("昭和");
    case u'H':
        return QStringLiteral("平成");
    case u'R':
        return QStringLiteral("令和");
    default:
        return {};
    }
}

// An era's letter before a year at `pos` (R6年, H31.4.30), or null.
QString era(QStringView text, qsizetype pos, qsizetype *end)
{
    const QString name = eraName(at(text, pos));
    // The era's first year (R元年, H元年度).
    if (!name.isEmpty() && text.mid(pos + 1).startsWith(u"元年")) {
        *end = pos + 1;
        return name;
    }
    const qsizetype stop = digitsEnd(text, pos + 1);
    if (name.isEmpty() || stop == pos + 1 || stop - pos - 1 > 2)
        return {};
    const QStringView year = text.mid(pos + 1, stop - pos - 1);
    if (at(text, stop) == QChar(0x5E74)) {
        *end = stop;
        return name + plain(year);
    }
    qsizetype dateEnd = 0;
    const QList<QStringView> g = groupsAt(text, pos + 1, QLatin1Char('.'), &dateEnd);
    if (g.size() == 3 && g[1].size() <= 2 && g[2].size() <= 2 && isDate(0, value(g[1]), value(g[2]))) {
        *end = dateEnd;
        return withWeekday(name + date(g[0], g[1], g[2]), text, end);
    }
    return {};
}

// Numbers with colons between that make no time (1:1, 16:9, 3:0, 3:2:1, 1:25000) as a ratio or a
// score, 1対1, and a race's time (1:05.32) as 1分5秒32, or null; a time of day (12:30, 9:00:15) is
// read as one later.
QString ratio(QStringView text, qsizetype pos, qsizetype *end)
{
    if (at(text, pos - 1) == QLatin1Char(':'))
        return {};
    qsizetype stop = 0;
    const QList<QStringView> g = groupsAt(text, pos, QLatin1Char(':'), &stop);
    // A time of a race (1:05.32): minutes, seconds and their hundredths.
    if (g.size() == 2 && g[1].size() == 2 && g[1].at(0) < QLatin1Char('6') && at(text, stop) == QLatin1Char('.') &&
        isDigit(at(text, stop + 1))) {
        *end = digitsEnd(text, stop + 1);
        return plain(g[0]) + QStringLiteral("分") + plain(g[1]) + QStringLiteral("秒") +
               text.mid(stop + 1, *end - stop - 1).toString();
    }
    if (g.size() < 2 || at(text, stop) == QLatin1Char(':') || at(text, stop) == QLatin1Char('.') ||
        at(text, stop) == QLatin1Char(','))
        return {};
    const bool time = g.size() <= 3 && g[0].size() <= 2 && std::all_of(g.begin() + 1, g.end(), [](QStringView m) {
                          return m.size() == 2 && m.at(0) < QLatin1Char('6');
                      });
    if (time)
        return {};
    QStringList parts;
    for (QStringView part : g)
        parts.append(part.toString());
    *end = stop;
    return parts.join(QStringLiteral("対"));
}

// An earthquake's magnitude (M7.3, M6.0, M7級) at `pos` as マグニチュード7.3, or null: an M before a
// whole number is a name's (M4, M3 Pro) unless the quake or its class follows.
QString magnitude(QStringView text, qsizetype pos, qsizetype *end)
{
    const qsizetype whole = digitsEnd(text, pos + 1);
    if (at(text, pos) != QLatin1Char('M') || whole == pos + 1 || whole - pos - 1 > 1)
        return {};
    qsizetype stop = whole;
    if (at(text, whole) == QLatin1Char('.') && digitsEnd(text, whole + 1) == whole + 2)
        stop = whole + 2;
    const QStringView after = text.mid(stop);
    if (isLatin(at(text, stop)) || at(text, stop) == QLatin1Char('.') ||
        (stop == whole && !after.startsWith(u"級") && !after.startsWith(u"の地震") && !after.startsWith(u"クラス")))
        return {};
    *end = stop;
    return QStringLiteral("マグニチュード") + text.mid(pos + 1, stop - pos - 1).toString();
}

// Where a decimal written without its zero (.5%, −.5, [未読].5) starts at `i`: not after a letter or
// a number, for there the dot is a full stop or part of the number.
bool bareDecimalAt(QStringView text, qsizetype i)
{
    const QChar prev = at(text, i - 1);
    return at(text, i) == QLatin1Char('.') && isDigit(at(text, i + 1)) && !prev.isLetterOrNumber() &&
           prev != QLatin1Char('.') && !prev.isSurrogate();
}

// A number written in kanji digit by digit with 〇 for zero (二〇二四年, 一〇〇人) at `pos` in digits,
// or null: without a 〇 a run of kanji numerals may be a name (一二三), and one that starts with 〇
// stands for a name left out.
QString kanjiDigits(QStringView text, qsizetype pos, qsizetype *end)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    if (digits.contains(at(text, pos - 1)))
        return {};
    QString out;
    qsizetype i = pos;
    for (qsizetype d = 0; (d = digits.indexOf(at(text, i))) >= 0 && !at(text, i).isNull(); ++i)
        out += QChar(char16_t(u'0' + d));
    // 〇〇市 is "such-and-such city", said マルマル.
    if (out.size() < 2 || !out.contains(QLatin1Char('0')) || out.startsWith(QLatin1Char('0')))
        return {};
    *end = i;
    return out;
}

} // namespace

QString rewritten(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    const auto put = [&](qsizetype from, qsizetype end, const QString &said) {
        out += QStringView(text).mid(copied, from - copied);
        out += said;
        copied = end;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar prev = at(text, i - 1);
        // What stands after a letter or inside a longer number is no form of its own (A1/2, 1.2/3).
        if (isLatin(prev) || isDigit(prev) || QStringView(u"./,").contains(prev) || prev == kFractionSlashChar ||
            (prev == QLatin1Char('-') && isDigit(at(text, i - 2))))
            continue;
        qsizetype end = i;
        QString said;
        if (const QString kanji = kanjiDigits(text, i, &end); !kanji.isNull()) {
            said = kanji;
        } else if (bareDecimalAt(text, i)) {
            said = QStringLiteral("0.");
            end = i + 1;
        } else if (isLatin(text.at(i))) {
            said = era(text, i, &end);
            if (said.isNull())
                said = magnitude(text, i, &end);
        } else if (isDigit(text.at(i))) {
            qsizetype stop = 0;
            const QList<QStringView> parts = groupsAt(text, i, kFractionSlashChar, &stop);
            if (parts.size() == 2) {
                said = fraction(parts[0], parts[1]);
                end = stop;
            }
            for (auto form : {slashed, dotted, hyphened, ordinal, scaled, fahrenheit, ratio}) {
                if (said.isNull())
                    said = form(text, i, &end);
            }
        }
        if (said.isNull())
            continue;
        put(i, end, said);
        i = end - 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace NumberForms
