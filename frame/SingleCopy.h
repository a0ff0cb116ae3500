#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Tells whether this program is already running for the user, or on the same data folder: the
// first copy holds a lock file in the user's runtime folder, and another in the data folder (the
// current directory), until it ends, so that two logins with runtime folders of their own never
// write the same lists. A lock left by a copy that crashed is taken over.
class SingleCopy
{
public:
    // The lock file: "tolvane.lock" in $XDG_RUNTIME_DIR, or "tolvane-<user id>.lock" in the temporary
    // folder without one (which all users share).
    static QString lockPath();
    // The data folder's lock, ".tolvane.lock" in the current directory.
    static QString folderLockPath();
    // Where the first copy listens for a second start: beside the lock, named the same way.
    static QString handoverPath();
    // Where a second start finds the running copy: its handover path, or, when the running copy
    // is another login's on this data folder, the path that copy wrote into the data folder.
    static QString runningCopyPath();

    // True when this copy now holds the locks; false when another running copy holds either. A
    // data folder where no lock can be made (read-only) is run without its lock.
    static bool acquire();
    // Gives the locks up (at the end of the program); nothing when they were not held.
    static void release();
    static bool isHeld();

private:
    static std::unique_ptr<QLockFile> &lock();
    static std::unique_ptr<QLockFile> &folderLock();
    static QString runtimePath(const QString &suffix);
    static QString handoverRecordPath();
};
