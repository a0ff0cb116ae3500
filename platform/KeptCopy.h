#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file that a load could not take whole (lines it dropped, bytes it could not decode, values it
// has no place for), or that another program wrote since it was read, is kept as the disk holds it
// before anything is written over it: beside it, as "<file>.元のまま", numbered when that name is
// taken.
namespace KeptCopy {

// Copies the file at `path` beside it and answers the copy's path: "" when the file is gone and
// needs no copy, nothing when the copy could not be made (the file must then not be written over).
// A copy already there with the same bytes is that copy: no two copies hold the same bytes.
std::optional<QString> make(const QString &path);
// The same with the file's bytes as they were just read.
std::optional<QString> make(const QString &path, const QByteArray &bytes);
// The file at `from` (what a save displaced, whatever it is) moved beside `path` under the next free
// name of a copy; nothing when it could not be moved.
std::optional<QString> moveAside(const QString &path, const QString &from);
// What the user hears of the copy, with the name the user knows the file by: of a file the load could
// not take whole, and of one another program wrote.
QString said(const QString &name, const QString &copy);
QString saidChanged(const QString &name, const QString &copy);

} // namespace KeptCopy
