#include "menu/MenuServices.h"

#include "platform/ChildProcess.h"
#include "sources/CFavorites.h"
#include "sources/CNewsSource.h"
#include "speech/WavePlayer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QStandardPaths>

bool MenuServices::systemNetworkReachable()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QList<MenuServices::FavoriteLink> MenuServices::userFavorites()
{
    CFavorites found;
    found.InitInstance();
    QList<FavoriteLink> links;
    for (qint32 i = 1; i <= found.Get_Num(); ++i)
        links.append({found.Get_Path(i), found.Get_Name(i), found.Get_URL(i)});
    return links;
}

qint32 MenuServices::readMarkNextUnread(CNewsSource &host, qint16 source, qint16 category, qint32 idx, bool back_search)
{
    return host.Get_NextUnread(source, category, idx, back_search);
}

void MenuServices::playWave(const QString &file)
{
    WavePlayer::playToEnd(file);
}

bool MenuServices::desktopOpen(const QUrl &url)
{
    // The opener Qt would choose first, started holding none of the program's descriptors; without
    // it, whatever browser Qt finds.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    return ChildProcess::startDetached(opener, {QString::fromLatin1(url.toEncoded())});
}

bool MenuServices::clipboardCopy(const QString &text)
{
    // Without a graphical application there is no clipboard to reach.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    // Another program may own the clipboard and keep it: only what reads back counts as copied.
    return clipboard->text() == text;
}
