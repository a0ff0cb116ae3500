#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class CNewsSource;

// What the voice menu takes from outside the program, or from parts of it that are filled in at
// start-up: where the plug-ins are, whether the network can be reached, the user's browser
// favourites and the read-mark search. Tests replace any of them.
class MenuServices
{
public:
    struct FavoriteLink {
        QString path; // the folder below the Favorites folder, "" at the top
        QString name; // the shortcut's name without ".url"
        QString url;
    };

    // The maker's home page, opened from the settings menu (the same address as the window's logo);
    // "" when the program was built without one.
    QString homePage;
    // The host the web search is sent to.
    QString searchHost = QStringLiteral("www.google.co.jp");
    // The window caption's first part, before the title of the page on view.
    QString programTitle = QStringLiteral("Tolvane(ver.1.00.0)");
    // The folder the news-source plug-ins are loaded from; "" means the program's own.
    QString programFolder;
    // True unless the system knows that no network can be reached.
    std::function<bool()> networkReachable = &MenuServices::systemNetworkReachable;
    // The user's favourites, for filling an empty list of web-page bookmarks.
    std::function<QList<FavoriteLink>()> favorites = &MenuServices::userFavorites;
    // The first unread item after `idx` of a category (before it with `back_search`), 0 when there
    // is none.
    std::function<qint32(CNewsSource &host, qint16 source, qint16 category, qint32 idx, bool back_search)> nextUnread =
        &MenuServices::readMarkNextUnread;

    // Plays a sound file of the data folder to its end before returning; silent without a device.
    std::function<void(const QString &file)> playSound = &MenuServices::playWave;
    // Hands a web or mailto: address to the desktop's opener: the user's browser or mail program.
    // The address is passed on as data, never through a shell. False when the desktop could not open it.
    std::function<bool(const QUrl &url)> openExternal = &MenuServices::desktopOpen;
    // Empties the clipboard and puts `text` on it; false when the clipboard did not take it.
    std::function<bool(const QString &text)> copyText = &MenuServices::clipboardCopy;

    // Qt's network information; an unknown state counts as reachable.
    static bool systemNetworkReachable();
    // The Internet shortcuts of the folder the user named as Favorites folder, in the order found.
    static QList<FavoriteLink> userFavorites();
    static void playWave(const QString &file);
    static bool desktopOpen(const QUrl &url);
    static bool clipboardCopy(const QString &text);
    static qint32 readMarkNextUnread(CNewsSource &host, qint16 source, qint16 category, qint32 idx, bool back_search);
};
