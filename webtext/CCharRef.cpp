#include "webtext/CCharRef.h"

#include "platform/AnsiCodec.h"
#include "platform/ScanPace.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The character a numeric reference stands for, as the code page gives it back; "" when the code
// page lacks it (a real "?" is kept). Values beyond one UTF-16 unit have no CP932 form either.
QString referencedCharacter(const QString &digits, int base)
{
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // Controls other than tabs and line ends are nothing to read or show.
    const bool control =
        value < 0x20 ? value != '\t' && value != '\n' && value != '\r' : value >= 0x7F && value <= 0x9F;
    if (!ok || value > 0xFFFF || control)
        return QString();
    // CP932 writes the yen sign as its backslash byte; read back it would be a backslash.
    if (value == 0xA5)
        return QString(QChar(char16_t(value)));
    const QString reduced = AnsiCodec::reduce(QString(QChar(char16_t(value))));
    if (reduced == QLatin1String("?") && value != '?')
        return QString();
    return reduced;
}

// The references are found by hand, one at a time, as the patterns &#([0-9]+); &#x([0-9A-F]+);
// &[a-z#0-9]+; and %([0-9A-F]{2}) find them case-blind: a text of millions of them is decoded
// without a list of millions of matches beside it.
bool isDigitOf(QChar c, int base)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
}

// Where the numeric reference at `at` (an "&") ends, one past its ";", and where its digits start;
// -1 when none starts there.
qsizetype numericEnd(QStringView text, qsizetype at, int base, qsizetype &digits)
{
    qsizetype i = at + 1;
    if (i >= text.size() || text.at(i) != u'#')
        return -1;
    ++i;
    if (base == 16) {
        if (i >= text.size() || (text.at(i) != u'x' && text.at(i) != u'X'))
            return -1;
        ++i;
    }
    digits = i;
    while (i < text.size() && isDigitOf(text.at(i), base))
        ++i;
    return i > digits && i < text.size() && text.at(i) == u';' ? i + 1 : -1;
}

// The same for a named one: letters, digits and "#", and the two signs a case-blind [a-z] takes
// beside the letters (the long s and the kelvin sign).
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x80 && (c.isLetterOrNumber() || u == u'#')) || u == 0x017F || u == 0x212A;
}

qsizetype namedEnd(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < text.size() && isNameChar(text.at(i)))
        ++i;
    return i > at + 1 && i < text.size() && text.at(i) == u';' ? i + 1 : -1;
}

} // namespace

CCharRef::CCharRef()
{
    InitInstance();
}

CCharRef &CCharRef::global()
{
    static CCharRef instance;
    return instance;
}

void CCharRef::InitInstance()
{
    // Nothing to set up: the references are found by hand.
}

QString CCharRef::decode(const QString &str)
{
    // Every reference begins with "&"; most stretches of a page have none.
    if (!str.contains(u'&'))
        return str;
    return Decode_Character(Decode_Numeric16(Decode_Numeric10(str)));
}

QString CCharRef::Decode_Numeric10(const QString &str)
{
    return decodeNumeric(str, 10);
}

QString CCharRef::Decode_Numeric16(const QString &str)
{
    return decodeNumeric(str, 16);
}

QString CCharRef::decodeNumeric(const QString &str, int base)
{
    const QStringView all(str);
    QString out;
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype at = all.indexOf(u'&'); at >= 0 && pace.step();) {
        qsizetype digits = 0;
        const qsizetype end = numericEnd(all, at, base, digits);
        if (end < 0) {
            at = all.indexOf(u'&', at + 1);
            continue;
        }
        if (out.isNull())
            out.reserve(str.size());
        if (!pace.copy(out, all.mid(copied, at - copied)))
            break;
        out += referencedCharacter(all.mid(digits, end - 1 - digits).toString(), base);
        copied = end;
        at = all.indexOf(u'&', end);
    }
    if (out.isNull())
        return str;
    pace.copy(out, all.mid(copied));
    return out;
}

QString CCharRef::Decode_Character(const QString &str)
{
    // Made once: feeds and pages ask for this thousands of times.
    static const std::array<std::pair<QString, QString>, 11> table = {{
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("&gt"), QStringLiteral(">")},
        {QStringLiteral("&lt"), QStringLiteral("<")},
        {QStringLiteral("&nbsp"), QStringLiteral(" ")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&yen;"), QStringLiteral("\u00A5")},
        {QStringLiteral("&laquo;"), QStringLiteral("\u226A")},
        {QStringLiteral("&raquo;"), QStringLiteral("\u226B")},
        {QStringLiteral("&copy;"), QStringLiteral("(c)")},
    }};
    // Every reference and every "&amp;" begins with "&".
    if (!str.contains(u'&'))
        return str;
    // One pass in place of one replacement per entry, with the same result: every entry is "&" and
    // then letters or ";", and no replacement holds "&" or begins with a letter or ";", so each "&"
    // of the text takes the first entry that matches there, as it would have in that entry's pass.
    // Nothing is copied until an entry comes: a text of none but "&amp;" stays as it is.
    QString text;
    const QStringView all(str);
    qsizetype copied = 0;
    ScanPace pace;
    for (qsizetype at = all.indexOf(u'&'); at >= 0 && pace.step();) {
        const QStringView rest = all.mid(at);
        const auto entry = std::find_if(table.cbegin(), table.cend(), [&rest](const std::pair<QString, QString> &e) {
            return rest.startsWith(e.first);
        });
        if (entry == table.cend()) {
            at = all.indexOf(u'&', at + 1);
            continue;
        }
        if (text.isNull())
            text.reserve(str.size());
        if (!pace.copy(text, all.mid(copied, at - copied)))
            break;
        text += entry->second;
        copied = at + entry->first.size();
        at = all.indexOf(u'&', copied);
    }
    if (text.isNull())
        text = str;
    else if (!pace.copy(text, all.mid(copied)))
        return text;
    if (!text.contains(u'&'))
        return text;
    text = withoutUnknownNames(text, pace);
    return withoutEscapedAmpersands(text, pace);
}

// Named references we have no character for are removed, each wherever it occurs: each one the text
// held before any was removed, in order. Removing one can join the text around it into another (as
// "&a&b;;" becomes "&a;"), which the names after it then take; where no "&" stands before another
// with nothing but name characters between, none can form, and every name goes in one pass.
QString CCharRef::withoutUnknownNames(const QString &text, ScanPace &pace)
{
    const QString amp = QStringLiteral("&amp;");
    const QStringView found(text);
    bool joins = false;
    for (qsizetype at = found.indexOf(u'&'); at >= 0 && !joins && pace.reach(at); at = found.indexOf(u'&', at + 1)) {
        qsizetype i = at + 1;
        while (i < found.size() && isNameChar(found.at(i)))
            ++i;
        joins = i < found.size() && found.at(i) == u'&';
    }
    if (!joins) {
        QString out;
        qsizetype copied = 0;
        for (qsizetype at = found.indexOf(u'&'); at >= 0 && pace.step();) {
            const qsizetype end = namedEnd(found, at);
            if (end < 0 || found.mid(at, end - at) == amp) {
                at = found.indexOf(u'&', end < 0 ? at + 1 : end);
                continue;
            }
            if (!pace.copy(out, found.mid(copied, at - copied)))
                break;
            copied = end;
            at = found.indexOf(u'&', end);
        }
        if (copied == 0)
            return text;
        pace.copy(out, found.mid(copied));
        return out;
    }
    QString out = text;
    for (qsizetype at = found.indexOf(u'&'); at >= 0;) {
        const qsizetype end = namedEnd(found, at);
        if (end < 0) {
            at = found.indexOf(u'&', at + 1);
            continue;
        }
        const QStringView name = found.mid(at, end - at);
        // Each removal is a pass over the whole text: it counts as one against the page's budget.
        if (name != amp) {
            out.replace(name.toString(), QString());
            if (!pace.step(out.size() + 1))
                break;
        }
        at = found.indexOf(u'&', end);
    }
    return out;
}

// "&amp;amp;" comes from text escaped twice; unescaping until no "&amp;" is left leaves of each "&"
// and the "amp;" after it, repeated in any letter case, the "&" alone.
QString CCharRef::withoutEscapedAmpersands(const QString &text, ScanPace &pace)
{
    const QStringView all(text);
    const QStringView amp(u"amp;");
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = all.indexOf(u'&'); at >= 0 && pace.step();) {
        qsizetype end = at + 1;
        while (all.mid(end, amp.size()).compare(amp, Qt::CaseInsensitive) == 0)
            end += amp.size();
        if (end == at + 1) {
            at = all.indexOf(u'&', at + 1);
            continue;
        }
        if (!pace.copy(out, all.mid(copied, at + 1 - copied)))
            break;
        copied = end;
        at = all.indexOf(u'&', end);
    }
    if (copied == 0)
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

QString CCharRef::Decode_URLEncoding(const QString &str)
{
    const QStringView all(str);
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = all.indexOf(u'%'); at >= 0;) {
        if (at + 2 >= all.size() || !isDigitOf(all.at(at + 1), 16) || !isDigitOf(all.at(at + 2), 16)) {
            at = all.indexOf(u'%', at + 1);
            continue;
        }
        if (out.isNull())
            out.reserve(str.size());
        out += all.mid(copied, at - copied);
        // Each escape is one byte of the code page on its own; multi-byte sequences are not joined.
        const char byte = char(all.mid(at + 1, 2).toUInt(nullptr, 16));
        out += AnsiCodec::fromAnsi(QByteArray(1, byte));
        copied = at + 3;
        at = all.indexOf(u'%', copied);
    }
    if (out.isNull())
        return str;
    out += all.mid(copied);
    return out;
}
