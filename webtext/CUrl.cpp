/*
 * Answers questions about URL text with one shared RegExp: each pattern-based method sets its
 * Pattern before calling Test or Replace, with case-blind, first-match-only matching set once in
 * InitInstance. Folder and referer forms are cut by plain string search, the scheme is scanned by
 * hand, and absolute links go to HttpTarget::resolve.
 */
#include "webtext/CUrl.h"

#include "webtext/HttpTarget.h"

#include <QStringView>

namespace {

const QString kPartsPattern = QStringLiteral("([a-z]+):///?([^/]+)(/?[^#]*)(#?.*)");
const QString kHomePattern = QStringLiteral("^([a-z]+:///?[^/]+).*");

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
    // A colon must end the letters: "mailto:x" gives 6, while "a/b:c" and "ftp" give 0.
    return i < url.size() && url[i] == u':' ? i : 0;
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

QString CUrl::Get_AbsoluteURL(const QString &child_url, const QString &parent_url)
{
    return HttpTarget::resolve(child_url, parent_url);
}
