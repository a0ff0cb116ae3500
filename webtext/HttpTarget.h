#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where one HTTP request goes: scheme, host, port and the path with its query as the request line
// carries it. Every address a request is made for is read here, by libcurl's own URL parser
// (CURLU), so that the host and path asked for are the ones libcurl connects to and sends.
struct HttpTarget {
    QString scheme;
    QString host; // in its ASCII (punycode) form; an IPv6 address without its brackets
    quint16 port = 0;
    QByteArray path;
    bool secure = false;
    // The user name and password the address named ("user:password", escaped), sent by libcurl to
    // this host alone; never part of url(), a referer or a redirect's next target.
    QByteArray credentials;

    // `text` as an address, escaped first (controls, blanks and non-ASCII as UTF-8 %XX), its "." and
    // ".." segments folded as browsers fold them. Nothing for any scheme but http and https (ftp,
    // file, feed and the rest), for no host, for a port out of range or 0, and for a text that is no
    // absolute address.
    static std::optional<HttpTarget> parse(const QString &text);
    // The one way an address a page names (a link, a frame, a refresh, a redirect's location, a feed's
    // link) is joined to the address of the page that names it, as RFC 3986 and browsers join them:
    // by libcurl's URL parser, the reference set on a handle that holds the base, "." and ".."
    // folded, a query alone keeping the path, a fragment alone keeping the path and query. The
    // result is escaped as parse() escapes; its fragment stays as written, since the page's anchors
    // are found by it. It never carries a user name or password: those a page names are dropped
    // (`droppedCredentials` says so), and the user's own reach their host through the client that
    // was given them. A reference with another scheme (mailto:, javascript:, data: ...) comes back as
    // it is, and so does one that is no address, or that is relative to a base that is none, without
    // the tabs, line ends and outer blanks browsers take out of every address.
    static QString resolve(const QString &reference, const QString &base, bool *droppedCredentials = nullptr);
    // A proxy setting ("host:port", "http://host:port/" as it may be written) as libcurl reads it:
    // a host and a port (80 when none is named), nothing else. Nothing without a host.
    static std::optional<HttpTarget> parseProxy(const QString &setting);
    // Whether `text` names a file of this computer ("file:..."), which no request is made for.
    static bool isFileAddress(const QString &text);
    // Where a redirect leads: http or https only, the location resolved against this target, without
    // the user name and password it may name (`droppedCredentials` says so).
    std::optional<HttpTarget> redirected(const QByteArray &location, bool *droppedCredentials = nullptr) const;
    // Scheme, host and port: what a user name and password given for one address are kept for.
    QString origin() const;

    // The Referer a request here carries from the page at `page`, as browsers send it by default: the
    // page's address within one origin (scheme, host and port), only its origin to another, and
    // nothing from a secure page to a plain one, nor from a local file or a text that is no address.
    // Never a user name, password or fragment. Escaped; empty for none.
    QByteArray refererFrom(const QString &page) const;

    // The host, with the port when it is not the scheme's own.
    QByteArray authority() const;
    // The address without credentials or fragment.
    QString url() const;
    // The address libcurl is given: url() with the credentials, which libcurl sends to this host in
    // an Authorization header and never in a request line.
    QByteArray requestUrl() const;

    // Escapes what may not stand in a request line or header as it is (controls, space, non-ASCII as
    // UTF-8), so that nothing taken from a page can end the line and add headers of its own.
    static QByteArray escape(const QString &text);
};
