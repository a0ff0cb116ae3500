#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one way in for every file the program reads from outside itself: the user's folders (the
// data folder, the per-user key, the favourites, a file a page names) and the system's (the
// dictionaries, /proc). Only a regular file passes: it is opened without waiting, so a FIFO with no
// writer or a device never holds the program, and read to a bound, so a file that grows while it is
// read (or a link to an endless device) never grows the program's memory. Anything else is refused
// at once, with the reason, for the caller to say.
namespace FileDoor {

enum class Refusal {
    None,
    Missing,    // nothing stands at the path, not even a link
    NotAFile,   // a FIFO, a device, a socket, a folder, a link that leads nowhere or in a circle
    TooLarge,   // more bytes than the caller's bound
    Unreadable, // no permission, an I/O error
};

// Bounds for the kinds of files read: the lists and everything the program keeps, and the small
// files a user or another program keeps beside them.
constexpr qint64 DefaultMaxBytes = qint64(256) * 1024 * 1024;
constexpr qint64 SmallMaxBytes = qint64(1) * 1024 * 1024;
// A rule or feed file: a few lines, patterns and replace rules, written by hand or from one feed. All
// of them are read at every start, so none may hold it up.
constexpr qint64 RuleMaxBytes = qint64(16) * 1024 * 1024;

// The whole file; nothing when it is refused (`why`, when given, says why).
std::optional<QByteArray> read(const QString &path, qint64 maxBytes = DefaultMaxBytes, Refusal *why = nullptr);
// At most the first `bytes` of the file; a longer file is not refused.
std::optional<QByteArray> readHead(const QString &path, qint64 bytes, Refusal *why = nullptr);
// The file could be read now: it is a regular file this user may open. Nothing is read.
bool canRead(const QString &path);

} // namespace FileDoor
