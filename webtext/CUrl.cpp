#include "webtext/CUrl.h"

#include <QStringView>

namespace {

const QString kPartsPattern = QStringLiteral("([a-z]+):///?([^/]+)(/?[^#]*)(#?.*)");
const QString kHomePattern = QStringLiteral("^([a-z]+:///?[^/]+).*");
// Scheme, two or three slashes and a host: $1 is all of that, $2 the scheme with its colon.
const QString kAbsolutePattern = QStringLiteral("^(([a-z]+:)///?[^/]+).*");

// Ignoring case, the pattern's [a-z] also takes the Kelvin sign and the long s.
bool isSchemeLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == 0x212A || u == 0x017F;
}

// Length of the letters in front of a ":" at the start of url, or 0: the scheme of "^([a-z]+):".
qsizetype schemeLength(QStringView url)
{
    qsizetype i = 0;
    while (i < url.size() && isSchemeLetter(url[i]))
        ++i;
    return i < url.size() && url[i] == u':' ? i : 0;
}

// Where $1 of kAbsolutePattern ends in url (scheme, ":", "//" or "///", then a host up to the next
// "/"), or -1 when the pattern does not match. Links are tried by the thousand on a page, so this is
// scanned by hand.
qsizetype absolutePrefixEnd(QStringView url)
{
    const qsizetype n = url.size();
    const qsizetype scheme = schemeLength(url);
    if (scheme == 0)
        return -1;
    qsizetype i = scheme + 1;
    if (i + 1 >= n || url[i] != u'/' || url[i + 1] != u'/')
        return -1;
    i += 2;
    if (i < n && url[i] == u'/')
        ++i;
    qsizetype end = i;
    while (end < n && url[end] != u'/')
        ++end;
    return end > i ? end : -1;
}

// The pattern's trailing ".*" stops at a line break, and what follows one would stay behind the
// replacement; such a URL goes through the pattern itself.
bool hasLineBreak(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

} // namespace

CUrl::CUrl()
{
    InitInstance();
}

CUrl &CUrl::global()
{
    static CUrl instance;
    return instance;
}

void CUrl::InitInstance()
{
    m_regexp.IgnoreCase = true;
    m_regexp.Global = false;
}

QString CUrl::replaceFirst(const QString &text, const QString &pattern, const QString &replacement)
{
    m_regexp.Pattern = pattern;
    return m_regexp.Replace(text, replacement);
}

void CUrl::Get_Parts(const QString &url, QString &protocol, QString &host, QString &object, QString &anchor)
{
    protocol = replaceFirst(url, kPartsPattern, QStringLiteral("$1"));
    host = replaceFirst(url, kPartsPattern, QStringLiteral("$2"));
    object = replaceFirst(url, kPartsPattern, QStringLiteral("$3"));
    anchor = replaceFirst(url, kPartsPattern, QStringLiteral("$4"));
}

QString CUrl::Get_HomeURL(const QString &url)
{
    m_regexp.Pattern = kHomePattern;
    if (!m_regexp.Test(url))
        return QString();
    return m_regexp.Replace(url, QStringLiteral("$1")) + QLatin1Char('/');
}

QString CUrl::Get_BaseURL(const QString &url) const
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : url.left(slash + 1);
}

QString CUrl::Get_RefererURL(const QString &url) const
{
    const qsizetype question = url.lastIndexOf(QLatin1Char('?'));
    return question < 0 ? url : url.left(question);
}

QString CUrl::Get_Protocol(const QString &url)
{
    return url.left(schemeLength(url));
}

// $1 or $2 of kAbsolutePattern in the parent, the rest of its first line dropped.
QString CUrl::absolutePart(const QString &parent_url, bool withHost)
{
    const qsizetype end = absolutePrefixEnd(parent_url);
    if (end < 0)
        return parent_url;
    if (hasLineBreak(QStringView(parent_url).mid(end)))
        return replaceFirst(parent_url, kAbsolutePattern, withHost ? QStringLiteral("$1") : QStringLiteral("$2"));
    return parent_url.left(withHost ? end : schemeLength(parent_url) + 1);
}

QString CUrl::Get_AbsoluteURL(const QString &child_url, const QString &parent_url)
{
    if (absolutePrefixEnd(child_url) >= 0)
        return child_url;
    if (child_url.startsWith(QLatin1String("//")))
        return absolutePart(parent_url, false) + child_url;
    if (child_url.startsWith(QLatin1Char('/')))
        return absolutePart(parent_url, true) + child_url;
    if (child_url.startsWith(QLatin1Char('#'))) {
        const qsizetype hash = parent_url.lastIndexOf(QLatin1Char('#'));
        return (hash < 0 ? parent_url : parent_url.left(hash)) + child_url;
    }
    return Get_BaseURL(parent_url) + child_url;
}
