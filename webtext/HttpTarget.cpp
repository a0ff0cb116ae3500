#include "webtext/HttpTarget.h"

#include <curl/curl.h>

#include <QHostAddress>
#include <QUrl>

#include <memory>

namespace {

quint16 defaultPort(bool secure)
{
    return secure ? 443 : 80;
}

struct UrlFree {
    void operator()(CURLU *handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

// A part of the address as libcurl holds it; nothing when it has none.
std::optional<QByteArray> part(CURLU *handle, CURLUPart which, unsigned int flags = 0)
{
    char *text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || !text)
        return std::nullopt;
    const QByteArray value(text);
    curl_free(text);
    return value;
}

// The address in libcurl's hands, its "." and ".." segments folded as browsers fold them.
UrlHandle readAddress(const QString &text)
{
    UrlHandle handle(curl_url());
    if (!handle)
        return nullptr;
    const QByteArray escaped = HttpTarget::escape(text);
    if (curl_url_set(handle.get(), CURLUPART_URL, escaped.constData(), 0) != CURLUE_OK)
        return nullptr;
    return handle;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The scheme a reference begins with (a letter, then letters, digits, "+", "-" or ".", then ":"), in
// lower case; empty for none.
QString schemeOf(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || !isAsciiLetter(text[0]))
        return QString();
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text[i];
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return QString();
    }
    return text.left(colon).toString().toLower();
}

// What browsers take out of an address before they read it: tabs and line ends wherever they stand,
// controls and blanks at both ends.
QString cleaned(const QString &text)
{
    QString out = text;
    out.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && out[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && out[end - 1].unicode() <= 0x20)
        --end;
    return out.mid(begin, end - begin);
}

} // namespace

std::optional<HttpTarget> HttpTarget::parse(const QString &text)
{
    const UrlHandle handle = readAddress(text);
    if (!handle)
        return std::nullopt;
    const QString scheme = QString::fromLatin1(part(handle.get(), CURLUPART_SCHEME).value_or(QByteArray())).toLower();
    // Any other scheme would only send HTTP to whatever port it names.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    HttpTarget target;
    target.scheme = scheme;
    target.secure = scheme == QLatin1String("https");
    // A zone belongs to this computer's own links; no page names one.
    if (part(handle.get(), CURLUPART_ZONEID))
        return std::nullopt;
    // Decoded, as libcurl connects to it.
    const QString host = QString::fromUtf8(part(handle.get(), CURLUPART_HOST, CURLU_URLDECODE).value_or(QByteArray()));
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
    const QByteArray port = part(handle.get(), CURLUPART_PORT).value_or(QByteArray());
    const uint number = port.isEmpty() ? defaultPort(target.secure) : port.toUInt(&ok);
    if (!ok || number == 0 || number > 65535)
        return std::nullopt;
    target.port = quint16(number);
    target.path = part(handle.get(), CURLUPART_PATH).value_or(QByteArrayLiteral("/"));
    if (!target.path.startsWith('/'))
        target.path.prepend('/');
    if (const auto query = part(handle.get(), CURLUPART_QUERY))
        target.path += '?' + *query;
    if (const auto user = part(handle.get(), CURLUPART_USER)) {
        target.credentials = *user;
        if (const auto password = part(handle.get(), CURLUPART_PASSWORD))
            target.credentials += ':' + *password;
    }
    return target;
}

std::optional<HttpTarget> HttpTarget::parseProxy(const QString &setting)
{
    QString text = setting.trimmed();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        text.remove(0, 7);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    // A bare IPv6 address: its own colons are no port.
    if (text.count(QLatin1Char(':')) > 1 && !text.startsWith(QLatin1Char('[')))
        text = QLatin1Char('[') + text + QLatin1Char(']');
    const auto proxy = parse(QStringLiteral("http://") + text + QLatin1Char('/'));
    if (!proxy || !proxy->credentials.isEmpty() || proxy->path != "/")
        return std::nullopt;
    return proxy;
}

bool HttpTarget::isFileAddress(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

QString HttpTarget::resolve(const QString &reference, const QString &base, bool *droppedCredentials)
{
    if (droppedCredentials)
        *droppedCredentials = false;
    const QString text = cleaned(reference);
    const qsizetype hash = text.indexOf(u'#');
    const QString fragment = hash < 0 ? QString() : text.mid(hash);
    const QString address = hash < 0 ? text : text.left(hash);
    const QString scheme = schemeOf(address);
    // Another scheme names no place this page's address could lead to.
    if (!scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("file"))
        return text;
    const UrlHandle handle(curl_url());
    if (!handle)
        return text;
    if (scheme.isEmpty()) {
        if (curl_url_set(handle.get(), CURLUPART_URL, escape(base).constData(), 0) != CURLUE_OK)
            return text;
        // A fragment alone, or nothing at all, is the page itself: libcurl 7.88 would take its folder.
        if (!address.isEmpty() &&
            curl_url_set(handle.get(), CURLUPART_URL, escape(address).constData(), 0) != CURLUE_OK)
            return text;
    } else if (curl_url_set(handle.get(), CURLUPART_URL, escape(address).constData(), 0) != CURLUE_OK) {
        return text;
    }
    const bool namesHost = !scheme.isEmpty() || address.startsWith(QLatin1String("//"));
    if (droppedCredentials && namesHost &&
        (part(handle.get(), CURLUPART_USER) || part(handle.get(), CURLUPART_PASSWORD)))
        *droppedCredentials = true;
    for (const CURLUPart which : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_FRAGMENT})
        curl_url_set(handle.get(), which, nullptr, 0);
    const auto joined = part(handle.get(), CURLUPART_URL);
    return joined ? QString::fromUtf8(*joined) + fragment : text;
}

std::optional<HttpTarget> HttpTarget::redirected(const QByteArray &location, bool *droppedCredentials) const
{
    return parse(resolve(QString::fromUtf8(location), url(), droppedCredentials));
}

QString HttpTarget::origin() const
{
    return scheme + QStringLiteral("://") + QString::fromLatin1(authority());
}

QByteArray HttpTarget::refererFrom(const QString &page) const
{
    // Only an absolute address: a relative one would become this target's own.
    const auto from = parse(page);
    if (!from || (from->secure && !secure))
        return QByteArray();
    if (from->scheme == scheme && from->host == host && from->port == port)
        return from->url().toLatin1();
    return (from->scheme + QStringLiteral("://") + QString::fromLatin1(from->authority()) + QLatin1Char('/'))
        .toLatin1();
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

QByteArray HttpTarget::requestUrl() const
{
    if (credentials.isEmpty())
        return url().toLatin1();
    return scheme.toLatin1() + "://" + credentials + '@' + authority() + path;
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
