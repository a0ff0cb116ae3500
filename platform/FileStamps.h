#pragma once

#include <QDateTime>
#include <QString>

// File time stamps and the one-step move, shared by the program's file utilities and the feed
// plug-in, which may use nothing of the program's own libraries.
namespace FileStamps {

enum class Stamp { Creation, LastAccess, LastWrite };

// The chosen time stamp as Japan time: UTC plus exactly 9 hours, whatever the machine's zone,
// without milliseconds. Invalid when the file cannot be read or has no such time.
QDateTime japanTime(const QString &filepath, Stamp stamp);

// `to_path` itself, or the file's name inside `to_path` when that ends in "/".
QString targetPath(const QString &from_path, const QString &to_path);

// Moves the file over an existing target in one step, so a failed move leaves both files as they
// were. True when the file was moved. Same `to_path` forms as targetPath.
bool moveReplacing(const QString &from_path, const QString &to_path);

} // namespace FileStamps
