#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where one HTTP request goes: scheme, host, port and the path with its query as the request line
// carries it.
struct HttpTarget {
    QString scheme;
    QString host; // in its ASCII (punycode) form; an IPv6 address without its brackets
    quint16 port = 0;
    QByteArray path;
    bool secure = false;

    // From the parts of a URL (the port as text, "" for the scheme's own). Nothing for any scheme but
    // http and https (ftp, file, feed and the rest), for no host, and for a port out of range.
    static std::optional<HttpTarget> fromParts(const QString &scheme, const QString &host, const QString &port,
                                               const QString &object);
    // Where a redirect leads: http or https only, relative locations taken from this target.
    std::optional<HttpTarget> redirected(const QByteArray &location) const;

    // The Referer a request here carries from the page at `page`, as browsers send it by default: the
    // page's address within one origin (scheme, host and port), only its origin to another, and
    // nothing from a secure page to a plain one, nor from a local file or a text that is no address.
    // Never a user name, password or fragment. Escaped; empty for none.
    QByteArray refererFrom(const QString &page) const;

    // The host, with the port when it is not the scheme's own.
    QByteArray authority() const;
    QString url() const;

    // Escapes what may not stand in a request line or header as it is (controls, space, non-ASCII as
    // UTF-8), so that nothing taken from a page can end the line and add headers of its own.
    static QByteArray escape(const QString &text);
};
