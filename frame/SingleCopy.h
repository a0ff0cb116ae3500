#pragma once

#include <QString>

// Tells whether this program is already running for the user, or on the same data folder: the
// first copy holds a lock file in the user's runtime folder, and another in the data folder (the
// current directory), until it ends, so that two logins with runtime folders of their own never
// write the same lists. A lock no running copy holds (left by a crash, empty, any bytes) is taken
// over; another computer's on a shared or synced folder counts while it renews it (CopyLock).
class SingleCopy
{
public:
    // A folder only this user can write: $XDG_RUNTIME_DIR, or without one "tolvane-<user id>" in the
    // temporary folder, made with the mode 0700; "" when neither is this user's alone (another user
    // made it, others may write it).
    static QString runtimeFolder();
    // The lock file: "tolvane.lock" in the runtime folder; "" without one.
    static QString lockPath();
    // The data folder's lock, ".tolvane.lock" in the current directory.
    static QString folderLockPath();
    // Where the first copy listens for a second start: beside the lock, named the same way.
    static QString handoverPath();
    // Where a second start finds the running copy: its handover path, or, when the running copy
    // is another login's on this data folder, the path that copy wrote into the data folder. Asked
    // again at each try: a copy started in the same instant writes it a moment after it took the lock.
    static QString runningCopyPath();

    enum class Start {
        Run,      // this copy holds the locks (or, in a folder where none can be made, runs without)
        HandOver, // another copy on this machine runs: it is asked to come to the front
        Refused,  // the data folder's lock can be neither taken nor left: refusal() says why
    };
    static Start acquire();
    // The running copy took its locks a moment ago (one written within `ms`): it may be still
    // starting, and answer a second start only once it has.
    static bool holderIsStarting(qint64 ms);
    // Why the start was refused, in words that say what to do; "Tolvane を終了します" is in it.
    static QString refusal();
    // Said with the greeting after this copy took over a lock another computer left; "" otherwise.
    static QString takeOverNotice();
    // Gives the locks up (at the end of the program); nothing when they were not held.
    static void release();
    static bool isHeld();
    // Writes the data folder's lock again, as the running copy does every minute, so another computer
    // sharing the folder sees it is in use. False when it could not be written; when the lock was
    // taken away meanwhile (replaced, or another computer's record written over it), the user is told.
    static bool renew();

private:
    static QString runtimePath(const QString &suffix);
    static QString handoverRecordPath();
};
