#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QList>

// The program's one cookie store: libcurl's cookie engine, shared by every transfer of every client
// (the plug-ins link their own copy of this code, so the store is found through the application
// object), in memory alone. Transfers run on the program's thread alone, one step at a time: the
// store needs no lock. It keeps no more than browsers keep, so that no site fills it without end.
namespace CookieStore {

// At most this many cookies for one domain, and in all.
inline constexpr qsizetype kPerDomain = 180;
inline constexpr qsizetype kInAll = 3000;

// The store, made on first use; null when libcurl could not make one.
CURLSH *shared();

// Called after a transfer whose answers offered `offered` cookies: once enough have been offered
// since the last look, the store is cut down to what kept() keeps.
void keepBounded(qsizetype offered);

// Which of the store's cookies (libcurl's lines, each domain's in the order they were set) are kept:
// the newest kPerDomain of each domain, and when that is more than kInAll in all, the domains that
// hold the most give up their oldest first. The indexes kept, in order.
QList<qsizetype> kept(const QList<QByteArray> &lines);

} // namespace CookieStore
