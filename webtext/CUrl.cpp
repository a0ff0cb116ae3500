#include "webtext/CUrl.h"

namespace {

const QString kPartsPattern = QStringLiteral("([a-z]+):///?([^/]+)(/?[^#]*)(#?.*)");
const QString kHomePattern = QStringLiteral("^([a-z]+:///?[^/]+).*");
// Scheme, two or three slashes and a host: $1 is all of that, $2 the scheme with its colon.
const QString kAbsolutePattern = QStringLiteral("^(([a-z]+:)///?[^/]+).*");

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
    m_regexp.Pattern = QStringLiteral("^([a-z]+):");
    const QList<RegExpMatch> found = m_regexp.Execute(url);
    return found.isEmpty() ? QString() : found.first().SubMatches.value(0);
}

QString CUrl::Get_AbsoluteURL(const QString &child_url, const QString &parent_url)
{
    m_regexp.Pattern = kAbsolutePattern;
    if (m_regexp.Test(child_url))
        return child_url;
    if (child_url.startsWith(QLatin1String("//")))
        return replaceFirst(parent_url, kAbsolutePattern, QStringLiteral("$2")) + child_url;
    if (child_url.startsWith(QLatin1Char('/')))
        return replaceFirst(parent_url, kAbsolutePattern, QStringLiteral("$1")) + child_url;
    if (child_url.startsWith(QLatin1Char('#'))) {
        const qsizetype hash = parent_url.lastIndexOf(QLatin1Char('#'));
        return (hash < 0 ? parent_url : parent_url.left(hash)) + child_url;
    }
    return Get_BaseURL(parent_url) + child_url;
}
