#include "webtext/HttpTarget.h"

#include <QHostAddress>
#include <QUrl>

namespace {

quint16 defaultPort(bool secure)
{
    return secure ? 443 : 80;
}

} // namespace

std::optional<HttpTarget> HttpTarget::fromParts(const QString &scheme, const QString &host, const QString &port,
                                                const QString &object)
{
    // Any other scheme would only send HTTP to whatever port it names.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    HttpTarget target;
    target.scheme = scheme;
    target.secure = scheme == QLatin1String("https");
    // An IPv6 address comes in brackets, which are the URL's, not the host's.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        const QHostAddress address(host.mid(1, host.size() - 2));
        if (address.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        target.host = address.toString();
    } else {
        target.host = QString::fromLatin1(QUrl::toAce(host));
    }
    if (target.host.isEmpty())
        return std::nullopt;
    bool ok = true;
    const qint64 number = port.isEmpty() ? 0 : port.toLongLong(&ok);
    if (!ok || number > 65535)
        return std::nullopt;
    target.port = number > 0 ? quint16(number) : defaultPort(target.secure);
    target.path = escape(object);
    if (!target.path.startsWith('/'))
        target.path.prepend('/');
    return target;
}

std::optional<HttpTarget> HttpTarget::redirected(const QByteArray &location) const
{
    const QUrl next = QUrl(url()).resolved(QUrl(QString::fromUtf8(location)));
    const QString nextScheme = next.scheme().toLower();
    if (!next.isValid() || next.host().isEmpty() ||
        (nextScheme != QLatin1String("http") && nextScheme != QLatin1String("https")))
        return std::nullopt;
    HttpTarget target;
    target.scheme = nextScheme;
    target.secure = nextScheme == QLatin1String("https");
    target.host = next.host(QUrl::FullyEncoded);
    target.port = quint16(next.port(defaultPort(target.secure)));
    target.path = next.path(QUrl::FullyEncoded).toLatin1();
    if (!target.path.startsWith('/'))
        target.path.prepend('/');
    if (next.hasQuery())
        target.path += '?' + next.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

QByteArray HttpTarget::refererFrom(const QString &page) const
{
    // Taken as a redirect would be, but only an absolute address: a relative one would become this
    // target's own.
    if (QUrl(page).isRelative())
        return QByteArray();
    const auto from = redirected(page.toUtf8());
    if (!from || (from->secure && !secure))
        return QByteArray();
    if (from->scheme == scheme && from->host == host && from->port == port)
        return escape(from->url());
    return escape(from->scheme + QStringLiteral("://") + QString::fromLatin1(from->authority()) + QLatin1Char('/'));
}

QByteArray HttpTarget::authority() const
{
    QByteArray authority = host.contains(QLatin1Char(':')) ? '[' + host.toLatin1() + ']' : host.toLatin1();
    if (port != defaultPort(secure))
        authority += ':' + QByteArray::number(port);
    return authority;
}

QString HttpTarget::url() const
{
    return scheme + QStringLiteral("://") + QString::fromLatin1(authority() + path);
}

QByteArray HttpTarget::escape(const QString &text)
{
    const QByteArray raw = text.toUtf8();
    QByteArray out;
    out.reserve(raw.size());
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F) {
            out += '%';
            out += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}
