#pragma once

#include <QDateTime>
#include <QString>

#include <sys/types.h>

// File time stamps and the one-step move, shared by the program's file utilities and the feed
// plug-in, which may use nothing of the program's own libraries.
namespace FileStamps {

enum class Stamp { Creation, LastAccess, LastWrite };

// The chosen time stamp as Japan time: UTC plus exactly 9 hours, whatever the machine's zone,
// without milliseconds. Invalid when the file cannot be read or has no such time.
QDateTime japanTime(const QString &filepath, Stamp stamp);

// `to_path` itself, or the file's name inside `to_path` when that ends in "/".
QString targetPath(const QString &from_path, const QString &to_path);

// Moves the file into `folder` under its own name, never over another file: a file of that name
// already there is first moved into `trash` under a numbered name of its own (ns_x(2).param4, the
// first that is free), which `keptAs` receives ("" when nothing was in the way). False when the file
// could not be moved, or what is in the way is no file; what was in the way is then in its place.
// The folders are synced, so the moves outlive a power cut.
bool moveKeeping(const QString &from_path, const QString &folder, const QString &trash, QString *keptAs = nullptr);

// `name` with "(n)" put before its extension, as "ns_x(2).param4" for n 2.
QString numberedName(const QString &name, int n);

// One version of a file as the disk holds it, without reading it: which file it is (device and
// inode), its size and its last modification. Another program that writes the file, appends to it,
// puts another file in its place or removes it gives another version.
struct Version {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Version &) const = default;
};
// The version of the file at `path`, through links; one that does not exist where there is none.
Version versionOf(const QString &path);
// The version of the open file `fd`.
Version versionOf(int fd);

} // namespace FileStamps
