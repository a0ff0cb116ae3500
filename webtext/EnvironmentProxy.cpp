/*
 * Finds the proxy variable libcurl would read for a scheme, stopping at the first that is set, and
 * parses it into a name, host and port. wasTried then compares a failed connection's address and
 * port with that result to tell whether the proxy, rather than the page, could not be reached.
 */
#include "webtext/EnvironmentProxy.h"

#include "webtext/HttpTarget.h"

#include <QByteArray>

namespace {

// A variable that is set counts, even empty: libcurl then takes no other in its place.
std::optional<QByteArray> variable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

} // namespace

std::optional<EnvironmentProxy> EnvironmentProxy::forScheme(const QString &scheme)
{
    const bool secure = scheme == QLatin1String("https");
    // Never HTTP_PROXY in capitals: a web server hands its "Proxy:" header to programs under that name.
    std::optional<QByteArray> value = variable(secure ? "https_proxy" : "http_proxy");
    if (!value && secure)
        value = variable("HTTPS_PROXY");
    if (!value)
        value = variable("all_proxy");
    if (!value)
        value = variable("ALL_PROXY");
    QString text = QString::fromLocal8Bit(value.value_or(QByteArray())).trimmed();
    // A variable set to blanks still ends the search above, yet names no proxy.
    if (text.isEmpty())
        return std::nullopt;
    EnvironmentProxy proxy;
    bool tls = false;
    if (const qsizetype sep = text.indexOf(QLatin1String("://")); sep >= 0) {
        tls = text.left(sep).compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        text.remove(0, sep + 3);
    }
    if (const qsizetype slash = text.indexOf(QLatin1Char('/')); slash >= 0)
        text.truncate(slash);
    text.remove(0, text.lastIndexOf(QLatin1Char('@')) + 1);
    proxy.name = text;
    // "[v6]:port", "host:port" or a host alone.
    const qsizetype bracket = text.lastIndexOf(QLatin1Char(']'));
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // "[::1]:8080" and "proxy:3128" have ports; "[::1]" and a bare "::1", with its several colons,
    // do not.
    const bool hasPort = colon > bracket && (bracket >= 0 || text.count(QLatin1Char(':')) == 1);
    proxy.host = hasPort ? text.left(colon) : text;
    if (proxy.host.startsWith(QLatin1Char('[')) && proxy.host.endsWith(QLatin1Char(']')))
        proxy.host = proxy.host.mid(1, proxy.host.size() - 2);
    bool ok = true;
    const uint port = hasPort ? text.mid(colon + 1).toUInt(&ok) : (tls ? 443 : 1080);
    if (proxy.host.isEmpty() || !ok || port == 0 || port > 65535)
        return std::nullopt;
    proxy.port = quint16(port);
    return proxy;
}

bool EnvironmentProxy::wasTried(const HttpTarget &target, const QHostAddress &address, quint16 triedPort) const
{
    if (triedPort == 0 || triedPort != port)
        return false;
    const QHostAddress proxyAddress(host);
    if (!proxyAddress.isNull())
        return proxyAddress.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    // The proxy is named by a host name here, so a port that matches the proxy but not the page
    // points at the proxy.
    if (target.port != port)
        return true;
    const QHostAddress pageAddress(target.host);
    // Both use the same port: only a page given as a different literal address rules the page out.
    return !pageAddress.isNull() && !pageAddress.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
}
