#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Tells whether this program is already running for the user: the first copy holds a lock file in
// the user's runtime folder until it ends. A lock left by a copy that crashed is taken over.
class SingleCopy
{
public:
    // The lock file: "tolvane.lock" in $XDG_RUNTIME_DIR, or "tolvane-<user id>.lock" in the temporary
    // folder without one (which all users share).
    static QString lockPath();
    // Where the first copy listens for a second start: beside the lock, named the same way.
    static QString handoverPath();

    // True when this copy now holds the lock; false when another running copy does.
    static bool acquire();
    // Gives the lock up (at the end of the program); nothing when it was not held.
    static void release();
    static bool isHeld();

private:
    static std::unique_ptr<QLockFile> &lock();
    static QString runtimePath(const QString &suffix);
};
