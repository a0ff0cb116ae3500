#include "menu/TypedUrl.h"

#include "platform/AnsiCodec.h"
#include "webtext/HttpTarget.h"

#include <QRegularExpression>

namespace {

// A scheme in front ("file:", "mailto:", "https:"): letters, then digits, "+", "-" or "." up to a
// colon that a port's digits do not follow ("news.example:8080/" names a port, not a scheme).
bool hasScheme(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:(?![0-9]+([/?#]|$))"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(url).hasMatch();
}

// The host alone, or a last path segment naming a folder: "/" completes it. A file name, a query,
// a fragment or an address already ending in "/" stays as typed.
bool wantsSlash(const QString &rest)
{
    if (rest.isEmpty() || rest.endsWith(u'/') || rest.contains(u'?') || rest.contains(u'#'))
        return false;
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return true;
    return !rest.mid(rest.lastIndexOf(u'/') + 1).contains(u'.');
}

bool isUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

QString TypedUrl::complete(const QString &typed)
{
    if (hasScheme(typed))
        return typed;
    return QStringLiteral("http://") + typed + (wantsSlash(typed) ? QStringLiteral("/") : QString());
}

bool TypedUrl::isWebAddress(const QString &address)
{
    return HttpTarget::parse(address).has_value();
}

bool TypedUrl::isUsable(const QString &typed)
{
    for (const QChar c : typed) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

QString TypedUrl::searchUrl(const QString &host, const QString &text)
{
    return QStringLiteral("http://") + host + QStringLiteral("/search?num=10&hl=ja&ie=sjis&q=") + encodeQuery(text);
}

QString TypedUrl::encodeQuery(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = AnsiCodec::toAnsi(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = quint8(c);
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += u'+';
        } else {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}
