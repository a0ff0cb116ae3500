#pragma once

#include <QString>

// The five connection values every HTTP client of the program and of the plug-ins is set up with.
struct HttpParams {
    QString useragent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    // "host:port", or "" for the proxies the environment names (http_proxy, https_proxy, ALL_PROXY,
    // NO_PROXY, as curl reads them).
    QString proxy;
    qint32 con_tout = 2000;
    qint32 recv_tout = 8000;
    qint32 send_tout = 8000;

    // The proxy counts only while its use is switched on ("1").
    static HttpParams make(const QString &useProxy, const QString &proxy)
    {
        HttpParams params;
        if (useProxy == QLatin1String("1"))
            params.proxy = proxy;
        return params;
    }
};
