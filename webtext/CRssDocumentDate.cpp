#include "webtext/CRssDocument.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Abbreviations with their offsets from UTC in hours, in descending order of offset. The offsets are
// this table's own (IST +2, SST +2, CAT -10, GST +10).
const QString kZoneTable = QStringLiteral(
    ",NZDT,13,IDLE,12,NZST,12,NZT,12,AESST,11,ACSST,10.5,CADT,10.5,SADT,10.5,AEST,10,EAST,10,GST,10,LIGT,10,"
    "ACST,9.5,CAST,9.5,SAT,9.5,AWSST,9,JST,9,KST,9,WDT,9,MT,8.5,AWST,8,CCT,8,WADT,8,WST,8,JT,7.5,WAST,7,IT,3.5,"
    "BT,3,EETDST,3,CETDST,2,EET,2,FWT,2,IST,2,MEST,2,METDST,2,SST,2,BST,1,CET,1,DNT,1,DST,1,FST,1,MET,1,MEWT,1,"
    "MEZ,1,NOR,1,SET,1,SWT,1,WETDST,1,UTC,0,Z,0,GMT,0,WET,0,WAT,-1,NDT,-2.5,ADT,-3,NFT,-3.5,NST,-3.5,AST,-4,"
    "EDT,-4,ZP4,-4,CDT,-5,EST,-5,ZP5,-5,CST,-6,MDT,-6,ZP6,-6,MST,-7,PDT,-7,PST,-8,YDT,-8,HDT,-9,YST,-9,AHST,-10,"
    "CAT,-10,NT,-11,IDLW,-12");

const QStringList kMonths = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                             QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                             QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                             QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};

void prepare(RegExp &re, const QString &pattern)
{
    re.Pattern = pattern;
    re.IgnoreCase = true;
    re.Global = true;
}

// The zone as it follows the time. Fractional seconds ("07:52:51.25Z") come before the zone and are
// not part of it.
QString zoneOf(const QString &rest)
{
    QString zone = rest.trimmed().toUpper();
    if (zone.startsWith(u'.')) {
        qsizetype digits = 1;
        while (digits < zone.size() && zone.at(digits).isDigit() && zone.at(digits).unicode() < 128)
            ++digits;
        if (digits > 1)
            zone = zone.mid(digits).trimmed();
    }
    return zone;
}

// Two-digit years: 00 to 29 are 20xx, 30 to 99 are 19xx.
int fullYear(const QString &year)
{
    const int y = year.toInt();
    if (year.size() != 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

} // namespace

void CRssDocument::InitInstance(CHttp &http)
{
    m_http = &http;
    m_charref.InitInstance();
    m_web_page = false;
    prepare(m_dateIso,
            QStringLiteral(
                "^([0-9]{2,4})[-/]([0-9]{2})[-/]([0-9]{2})([T ]([0-9]{2}):([0-9]{2})(:[0-9]{2}){0,1}){0,1}(.*)$"));
    // The weekday of the mail form may be left out.
    prepare(m_dateMail, QStringLiteral("^(?:[a-z]{3},[ ]*)?([0-9]{1,2})[ ]*([a-z]{3})[ ]*([0-9]{2,4})"
                                       "( ([0-9]{2}):([0-9]{2})(:[0-9]{2}){0,1}){0,1}(.*)$"));
    // The basic ISO 8601 form (20240612T010000Z), only whole: a long number is no date.
    prepare(m_dateBasic, QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})"
                                        "(T([0-9]{2})([0-9]{2})([0-9]{2})?([.,][0-9]+)?)?(Z|[+-][0-9]{2}:?[0-9]{2})?$"));
    prepare(m_zoneNumeric, QStringLiteral("^([+-])([0-9]{1,2}):?([03]0)$"));
    prepare(m_dateShown,
            QStringLiteral("[0-9]{2,4}/0?([0-9]{1,2})/0?([0-9]{1,2}) 0?([0-9]{1,2}):0?([0-9]{1,2}):[0-9]{2}"));

    m_zone_names.clear();
    m_zone_hours.clear();
    const QStringList fields = kZoneTable.split(u',');
    for (qsizetype i = 1; i + 1 < fields.size(); i += 2) {
        m_zone_names.append(fields.at(i));
        m_zone_hours.append(fields.at(i + 1).toDouble());
    }
}

bool CRssDocument::zoneOffset(const QString &zone, double &hours)
{
    // The numeric form begins with its sign; the names are looked up in the table.
    // "UT" is the mail form's own name for UTC.
    if (zone == QLatin1String("UT")) {
        hours = 0;
        return true;
    }
    const bool signed_ = zone.startsWith(u'+') || zone.startsWith(u'-');
    if (const QList<RegExpMatch> numeric = signed_ ? m_zoneNumeric.Execute(zone) : QList<RegExpMatch>();
        !numeric.isEmpty()) {
        const QStringList &g = numeric.first().SubMatches;
        hours = g.at(1).toInt() + (g.at(2) == QLatin1String("30") ? 0.5 : 0.0);
        if (g.at(0) == QLatin1String("-"))
            hours = -hours;
        return true;
    }
    const bool hasLetter = std::any_of(zone.cbegin(), zone.cend(),
                                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
    if (!hasLetter)
        return false;
    const qsizetype at = m_zone_names.indexOf(zone);
    if (at < 0)
        return false;
    hours = m_zone_hours.at(at);
    return true;
}

QString CRssDocument::Normalize_Date(const QString &date)
{
    if (date.isEmpty())
        return date;
    QString text = date;
    QString zone;
    // Year, month, day, then the time when there is one: the calendar fields of `text` below.
    QString year, month, day, hour, minute;
    // The ISO forms begin with a digit; the mail form with a letter, or with the day without its weekday.
    const bool digitFirst = date.at(0) >= u'0' && date.at(0) <= u'9';
    const QList<RegExpMatch> iso = digitFirst ? m_dateIso.Execute(date) : QList<RegExpMatch>();
    const QList<RegExpMatch> basic = digitFirst && iso.isEmpty() ? m_dateBasic.Execute(date) : QList<RegExpMatch>();
    if (!iso.isEmpty()) {
        const QStringList &g = iso.first().SubMatches;
        year = g.at(0), month = g.at(1), day = g.at(2), hour = g.at(4), minute = g.at(5);
        zone = zoneOf(g.at(7));
    } else if (!basic.isEmpty()) {
        const QStringList &g = basic.first().SubMatches;
        year = g.at(0), month = g.at(1), day = g.at(2), hour = g.at(4), minute = g.at(5);
        zone = g.at(8).toUpper();
    } else if (const QList<RegExpMatch> mail = m_dateMail.Execute(date); !mail.isEmpty()) {
        const QStringList &g = mail.first().SubMatches;
        const qsizetype m = kMonths.indexOf(g.at(1).toLower());
        // An unknown month reads as the thirteenth, which no calendar has.
        year = g.at(2), month = QStringLiteral("%1").arg(m < 0 ? 13 : m + 1, 2, 10, QLatin1Char('0')), day = g.at(0);
        hour = g.at(4), minute = g.at(5);
        zone = zoneOf(g.at(7));
    } else {
        year.clear();
    }
    if (!year.isEmpty()) {
        text = year + u'/' + month + u'/' + day;
        if (!hour.isEmpty())
            text += u' ' + hour + u':' + minute + QStringLiteral(":00");

        double offset = 0;
        if (!zone.isEmpty() && zoneOffset(zone, offset)) {
            const QDate d(fullYear(year), month.toInt(), day.toInt());
            const QTime t = hour.isEmpty() ? QTime(0, 0) : QTime(hour.toInt(), minute.toInt());
            // A date no calendar has is shown as it came, without the move to Japan time.
            if (d.isValid() && t.isValid()) {
                const QDateTime moved = QDateTime(d, t, Qt::UTC).addSecs(qint64(std::llround((9.0 - offset) * 3600.0)));
                text = moved.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            }
        }
    }
    // The shown form needs a "/"; dates in no form we know are kept as they came.
    if (!text.contains(u'/'))
        return text;
    return m_dateShown.Replace(text, QStringLiteral("$1月$2日$3時$4分"));
}
