#include "webtext/CCharRef.h"

#include "platform/AnsiCodec.h"
#include "platform/EventYield.h"
#include "platform/WorkStop.h"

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
    m_regexp.Global = true;
    m_regexp.IgnoreCase = true;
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
    return decodeNumeric(str, QStringLiteral("&#([0-9]+);"), 10);
}

QString CCharRef::Decode_Numeric16(const QString &str)
{
    return decodeNumeric(str, QStringLiteral("&#x([0-9A-F]+);"), 16);
}

QString CCharRef::decodeNumeric(const QString &str, const QString &pattern, int base)
{
    // Both numeric forms begin with "&#"; most texts hold none.
    const QStringView all(str);
    qsizetype at = all.indexOf(u'&');
    while (at >= 0 && (at + 1 >= all.size() || all.at(at + 1) != u'#'))
        at = all.indexOf(u'&', at + 1);
    if (at < 0)
        return str;
    m_regexp.Pattern = pattern;
    const QList<RegExpMatch> found = m_regexp.Execute(str);
    if (found.isEmpty())
        return str;
    QString out;
    out.reserve(str.size());
    qsizetype copied = 0;
    for (const RegExpMatch &m : found) {
        out += QStringView(str).mid(copied, m.FirstIndex - copied);
        out += referencedCharacter(m.SubMatches.value(0), base);
        copied = m.FirstIndex + m.Length;
        yieldToEventsThrottled();
        if (WorkStop::heard())
            break;
    }
    out += QStringView(str).mid(copied);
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
    QString text;
    text.reserve(str.size());
    const QStringView all(str);
    qsizetype copied = 0;
    for (qsizetype at = all.indexOf(u'&'); at >= 0;) {
        const QStringView rest = all.mid(at);
        const auto entry = std::find_if(table.cbegin(), table.cend(), [&rest](const std::pair<QString, QString> &e) {
            return rest.startsWith(e.first);
        });
        if (entry == table.cend()) {
            at = all.indexOf(u'&', at + 1);
            continue;
        }
        text += all.mid(copied, at - copied);
        text += entry->second;
        copied = at + entry->first.size();
        at = all.indexOf(u'&', copied);
    }
    text += all.mid(copied);
    yieldToEventsThrottled();
    if (!text.contains(u'&'))
        return text;

    // Named references we have no character for are removed, each wherever it occurs.
    m_regexp.Pattern = QStringLiteral("&[a-z#0-9]+;");
    const QString amp = QStringLiteral("&amp;");
    for (const RegExpMatch &m : m_regexp.Execute(text)) {
        if (m.Value != amp)
            text.replace(m.Value, QString());
    }

    // "&amp;amp;" comes from text escaped twice; keep unescaping until no "&amp;" is left.
    // The look for it goes from "&" to "&", which is far quicker than a case-blind search.
    const auto hasAmp = [&amp](const QString &t) {
        const QStringView all(t);
        for (qsizetype at = all.indexOf(u'&'); at >= 0; at = all.indexOf(u'&', at + 1)) {
            if (all.mid(at, amp.size()).compare(amp, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    while (hasAmp(text))
        text.replace(amp, QStringLiteral("&"), Qt::CaseInsensitive);
    return text;
}

QString CCharRef::Decode_URLEncoding(const QString &str)
{
    m_regexp.Pattern = QStringLiteral("%([0-9A-F]{2})");
    const QList<RegExpMatch> found = m_regexp.Execute(str);
    if (found.isEmpty())
        return str;
    QString out;
    out.reserve(str.size());
    qsizetype copied = 0;
    for (const RegExpMatch &m : found) {
        out += QStringView(str).mid(copied, m.FirstIndex - copied);
        // Each escape is one byte of the code page on its own; multi-byte sequences are not joined.
        const char byte = char(m.SubMatches.value(0).toUInt(nullptr, 16));
        out += AnsiCodec::fromAnsi(QByteArray(1, byte));
        copied = m.FirstIndex + m.Length;
    }
    out += QStringView(str).mid(copied);
    return out;
}
