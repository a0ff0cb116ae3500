#include "plugins/kit/MakerSite.h"

#include <QUrl>

#include <optional>

#ifndef TOLVANE_MAKER_SITE
#define TOLVANE_MAKER_SITE ""
#endif

namespace {

std::optional<QString> &overridden()
{
    static std::optional<QString> address;
    return address;
}

// Names set aside for examples and tests never resolve to anyone's site.
bool isReservedHost(const QString &host)
{
    static const QStringList reserved = {QStringLiteral("example"),     QStringLiteral("invalid"),
                                         QStringLiteral("test"),        QStringLiteral("example.com"),
                                         QStringLiteral("example.net"), QStringLiteral("example.org")};
    const QString name = host.toLower();
    for (const QString &domain : reserved) {
        if (name == domain || name.endsWith(QLatin1Char('.') + domain))
            return true;
    }
    return false;
}

// A run of the whole program under test may point the site at its own loopback server; nothing else
// can move it, so no setting or file of a user's redirects where the notices come from.
QString siteUnderTest()
{
    if (qEnvironmentVariableIsEmpty("TOLVANE_UNDER_TEST"))
        return QString();
    const QString address = qEnvironmentVariable("TOLVANE_MAKER_SITE_UNDER_TEST").trimmed();
    const QString host = QUrl(address).host();
    const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
                          host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    return loopback ? address : QString();
}

} // namespace

QString MakerSite::normalized(const QString &address)
{
    // A password in the address would sit in the program file for anyone to read: no such site.
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || isReservedHost(url.host()) || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        return QString();
    return trimmed.endsWith(QLatin1Char('/')) ? trimmed : trimmed + QLatin1Char('/');
}

QString MakerSite::baseAddress()
{
    if (overridden())
        return normalized(*overridden());
    const QString underTest = siteUnderTest();
    return normalized(underTest.isEmpty() ? QStringLiteral(TOLVANE_MAKER_SITE) : underTest);
}

QString MakerSite::homePage()
{
    return address(QStringLiteral("tolvane/"));
}

QString MakerSite::address(const QString &path)
{
    const QString base = baseAddress();
    return base.isEmpty() ? QString() : base + path;
}

void MakerSite::setBaseAddress(const QString &address)
{
    overridden() = address;
}

void MakerSite::resetBaseAddress()
{
    overridden().reset();
}
