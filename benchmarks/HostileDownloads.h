#pragma once

#include "support/LoopbackHttpServer.h"

#include <QString>
#include <QStringList>

#include <optional>

// The hostile-program cases of pages made into lines: mail addresses, tags, plain text, long
// articles and categories (see HostileDownloads.cpp).
namespace HostileDownloads {

QStringList cases();
// Runs case `c` against pages it adds to `server`; nothing when `c` is none of these cases.
std::optional<bool> run(const QString &c, LoopbackHttpServer &server);

} // namespace HostileDownloads
