/*
 * Reads strings of ASCII digits as katakana. integer() drops leading zeros and splits the digits
 * into groups of four from the right. It reads each group with fourDigits() and appends the
 * group's name, and beforeHardGroup() applies the sound change before チョウ and ケイ. decimal() builds
 * on integer() and reads the fraction digit by digit.
 */
#include "speech/NumberReading.h"

#include <QStringList>

namespace {

const char16_t *const kDigits[] = {u"ゼロ", u"イチ", u"ニ",   u"サン", u"ヨン",
                                   u"ゴ",   u"ロク", u"ナナ", u"ハチ", u"キュウ"};
// The names of the groups of four digits, from the right.
const char16_t *const kGroups[] = {u"", u"マン", u"オク", u"チョウ", u"ケイ"};

// d must be 0 to 9, since it indexes kDigits directly.
QString digitName(int d)
{
    return QString::fromUtf16(kDigits[d]);
}

// One to four digits, none of them counted from a group name yet: 3800 is サンゼンハッピャク.
// beforeGroup: a group name follows, where a lone 千 is said イッセン (1000万 イッセンマン).
QString fourDigits(QStringView digits, bool beforeGroup)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits.at(i).unicode() - '0';
        const qsizetype place = n - 1 - i; // 3 thousands, 2 hundreds, 1 tens, 0 units
        if (d == 0)
            continue;
        switch (place) {
        case 3:
            // A lone 1 before a group name: for "1000" the three digits after it are all zeros, so
            // it is イッセン. For "1200" it is just セン, so 1200万 reads センニヒャクマン.
            if (d == 1)
                out += beforeGroup && digits.mid(i + 1).count(QLatin1Char('0')) == 3 ? QStringLiteral("イッセン")
                                                                                     : QStringLiteral("セン");
            else if (d == 3)
                out += QStringLiteral("サンゼン");
            else if (d == 8)
                out += QStringLiteral("ハッセン");
            else
                out += digitName(d) + QStringLiteral("セン");
            break;
        case 2:
            if (d == 1)
                out += QStringLiteral("ヒャク");
            else if (d == 3)
                out += QStringLiteral("サンビャク");
            else if (d == 6)
                out += QStringLiteral("ロッピャク");
            else if (d == 8)
                out += QStringLiteral("ハッピャク");
            else
                out += digitName(d) + QStringLiteral("ヒャク");
            break;
        case 1:
            // Ten is ジュウ, never イチジュウ; a 1 in the hundreds or thousands drops its イチ in the cases
            // above.
            out += (d == 1 ? QString() : digitName(d)) + QStringLiteral("ジュウ");
            break;
        // In the units a 1 keeps its イチ, so 10001 reads イチマンイチ.
        default:
            out += digitName(d);
        }
    }
    return out;
}

// The sound change of a group before チョウ or ケイ: イチ, ハチ and ジュウ close up (イッチョウ).
QString beforeHardGroup(const QString &reading)
{
    // chopped(1) drops the last kana and ッ closes the sound: イチ becomes イッ, ジュウ becomes ジュッ, so
    // 10兆 reads ジュッチョウ.
    for (const char16_t *ending : {u"イチ", u"ハチ", u"ジュウ"}) {
        const QString e = QString::fromUtf16(ending);
        if (reading.endsWith(e))
            return reading.chopped(1) + QStringLiteral("ッ");
    }
    return reading;
}

} // namespace

QString NumberReading::digit(QChar c)
{
    // Anything but an ASCII digit gives an empty string, so digitByDigit() skips it.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? digitName(c.unicode() - '0') : QString();
}

QString NumberReading::digitByDigit(QStringView digits)
{
    QString out;
    for (QChar c : digits)
        out += digit(c);
    return out;
}

QString NumberReading::integer(QStringView digits)
{
    qsizetype start = 0;
    // Leading zeros are dropped but the last digit is kept, so 000 becomes 0 and 007 becomes 7.
    while (start < digits.size() - 1 && digits.at(start) == QLatin1Char('0'))
        ++start;
    digits = digits.mid(start);
    if (digits.isEmpty())
        return {};
    // This limit also keeps kGroups in range: 20 digits make five groups, the last named ケイ.
    if (digits.size() > MaxGroupedDigits)
        return digitByDigit(digits);
    if (digits == QStringLiteral("0"))
        return digitName(0);
    QString out;
    // The group count is rounded up. 12345 gives (5+3)/4 = 2, and the first group has width 5-0-4
    // = 1, so it reads イチマン then ニセンサンビャクヨンジュウゴ.
    const qsizetype groups = (digits.size() + 3) / 4;
    qsizetype pos = 0;
    for (qsizetype g = groups - 1; g >= 0; --g) {
        const qsizetype width = digits.size() - pos - g * 4;
        const QStringView group = digits.mid(pos, width);
        pos += width;
        QString reading = fourDigits(group, g > 0);
        // A group of all zeros is skipped along with its name, so 100000000 is イチオク, with no マン.
        if (reading.isEmpty())
            continue;
        if (g >= 3)
            reading = beforeHardGroup(reading);
        out += reading + QString::fromUtf16(kGroups[g]);
    }
    return out;
}

QString NumberReading::decimal(QStringView whole, QStringView fraction)
{
    QString head = integer(whole);
    // A zero whole part is レイ, not ゼロ: 0.5 reads レイテンゴ.
    if (head == digitName(0))
        head = QStringLiteral("レイ");
    // 1.5 イッテンゴ, 10.5 ジュッテンゴ.
    if (head.endsWith(QStringLiteral("イチ")) || head.endsWith(QStringLiteral("ジュウ")))
        head = head.chopped(1) + QStringLiteral("ッ");
    // An empty whole part leaves テン and the fraction's digits alone.
    return head + QStringLiteral("テン") + digitByDigit(fraction);
}
