#pragma once

#include "platform/FileStamps.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Replacing a file so that nothing is lost whatever stops the program or the machine: the new bytes
// go to a temporary file beside the old one, reach the disk, and take its place in one rename; then
// the folder is synced, so that the rename itself outlives a power cut. The temporary file carries a
// name no user's file has, so that one left by a save stopped half-way can be removed at the next
// start.
namespace SafeSave {

// Writes `bytes` as the file at `path` (where `path` is a symbolic link, as the file it leads to,
// keeping the link). The file keeps its permissions. False when anything failed: the old file, if
// any, is then as it was and no temporary file is left.
bool replace(const QString &path, const QByteArray &bytes);
// Called with the path the replaced file has for a moment, under a temporary name beside the new
// one, before it is removed: what the save wrote over, which another program may have written since
// the saver last looked.
using Replaced = std::function<void(const QString &oldPath)>;
// The same with the file's bytes in pieces, written one after the other without being put together.
// `written`, when given, receives the version of the file written, as the disk holds it now. With
// `replaced`, the new file takes the old one's place in one exchange, so nothing written to the old
// one up to that instant goes unseen; where the file system cannot exchange, the old file is linked
// under a second name and the new one renamed over it, so only a file another program puts in its
// place in the moment between the two goes unseen.
bool replace(const QString &path, const QList<QByteArray> &pieces, FileStamps::Version *written = nullptr,
             const Replaced &replaced = {});

// Tests only: saves act as on a file system that cannot exchange two files (NFS, most FUSE ones).
void refuseExchangeForTesting(bool refuse);

// Syncs a folder, so that names made, moved or removed in it are on the disk. False on an I/O error.
bool syncFolder(const QString &folder);

// Whether `fileName` is the name of a temporary file of a save.
bool isLeftover(const QString &fileName);

// Removes the temporary files of interrupted saves in the folders the program writes: `folder`, its
// `subfolders` (relative paths) and each folder one level below `perModule`; and beside the files
// that the program's own files lead to where they are symbolic links: a link is followed only when
// its name matches one of `keptFiles` (wildcards such as "*.list"), since any other link (a user's
// own, to a file of theirs) leads to nothing the program saved. No link to a folder is followed and
// nothing else is looked into. Answers how many were removed.
int removeLeftovers(const QString &folder, const QStringList &subfolders = {}, const QString &perModule = {},
                    const QStringList &keptFiles = {});

} // namespace SafeSave
