#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

struct HttpTarget;

// The proxy the environment names for a request, as libcurl takes it when the program's proxy setting
// is off: "http_proxy" for http, "https_proxy" (or "HTTPS_PROXY") for https, else "all_proxy" (or
// "ALL_PROXY"). libcurl alone reads it for the request and decides by "no_proxy" whether to go through
// it; this is read only to name the proxy a failure could not reach.
struct EnvironmentProxy {
    QString name; // as the variable names it, without its scheme, user name or password: what is said
    QString host;
    quint16 port = 0; // as named, or libcurl's own for a proxy that names none

    static std::optional<EnvironmentProxy> forScheme(const QString &scheme);
    // Whether the connection libcurl last tried, to `address` at `port`, for a request to `target`,
    // went to this proxy. libcurl names neither where it connected nor what no_proxy made of the
    // request; the address tells wherever the proxy and the page differ, and where they cannot be
    // told apart (two names on one port) the proxy is not blamed.
    bool wasTried(const HttpTarget &target, const QHostAddress &address, quint16 port) const;
};
