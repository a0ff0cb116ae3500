#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One lock file that tells which copy of the program runs. It is held through the system's lock on
// the open file, which ends with the process however it ends, so a lock left by a crash, a power cut
// or a full disk (empty, cut short, any bytes) holds nothing on this machine. The file names the
// machine and process that hold it, and the holder renews it while it runs: another computer's copy
// on a shared or synced folder, which the system's lock does not reach, holds it only while it is
// fresh.
class CopyLock
{
public:
    enum class State {
        Taken,         // this copy holds it
        HeldHere,      // a running copy on this machine holds it
        HeldElsewhere, // another computer's copy keeps it fresh (and may hold it as well, on a disk
                       // that passes locks on between computers)
        Unusable,      // something stands there that can be neither locked nor replaced (a folder,
                       // a file this user may not open)
        NotMade,       // nothing is there and nothing can be made (a folder that cannot be written)
    };

    // A lock renewed within this time is held by the computer it names.
    static constexpr qint64 FreshForMs = 3 * 60 * 1000;
    // How often the holder renews it.
    static constexpr int RenewEveryMs = 60 * 1000;

    explicit CopyLock(QString path) : m_path(std::move(path)) {}
    ~CopyLock() { release(); }
    CopyLock(const CopyLock &) = delete;
    CopyLock &operator=(const CopyLock &) = delete;

    // Tries to take the lock, judging another computer's by `now`.
    State take(const QDateTime &now);
    bool isHeld() const { return m_fd >= 0; }
    // After Taken: the computer whose lock, left stale, this copy took over; "" when none.
    QString tookOverFrom() const { return m_otherMachine; }
    // After HeldElsewhere, or a renewal that found the lock lost: the computer that holds it.
    QString holder() const { return m_otherMachine; }
    QString path() const { return m_path; }

    enum class Renewal {
        Renewed,    // the record is fresh again (taken anew when the file had been removed or put back)
        NotWritten, // the file is still this copy's, but could not be written (read-only, a full disk)
        Lost,       // something else stands under the name now (a folder, another file, another
                    // computer's record): another copy may be using the folder; holder() names the
                    // computer when a record does
    };
    // Writes the record again, so the lock stays fresh, after making sure the name still leads to
    // the file this copy holds.
    Renewal renew(const QDateTime &now);
    // Gives the lock up and removes its file; nothing when it is not held.
    void release();

private:
    // One try at an existing or new file; nullopt when it changed under us and must be tried again.
    std::optional<State> tryOnce(const QDateTime &now);
    bool writeRecord(const QDateTime &now);

    QString m_path;
    int m_fd = -1;
    bool m_writable = false;
    QString m_otherMachine;
};
