#pragma once

#include "platform/FileDoor.h"
#include "platform/FileStamps.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A file the program saves over: the settings, every list and read-mark file, the feed files and the
// per-user key. It remembers what the program last read or wrote of the file, so that nothing kept
// is lost by a save:
// - a file that is there but could not be read is never written;
// - a file another program wrote since (its bytes differ from what was last read or written; a file
//   only touched, or saved again as it was, is no change) is kept beside it before the save, as
//   KeptCopy makes it, and that is said;
// - so is a file whose load could not take it whole (setLossy);
// - a save the next start could not read back (past the bound the file is read to) is refused.
// What is said goes to FileNotices under the name the user knows the file by.
class KeptFile
{
public:
    // Why the last save wrote nothing.
    enum class Refusal { None, Unreadable, TooLarge, NotKept, NotWritten };

    // The file at `path` (a relative path is taken from the current folder at each use), known to the
    // user as `name`, read up to `maxBytes`, which also bounds what a save may write. Forgets what was
    // known of any file before.
    void setFile(const QString &path, const QString &name, qint64 maxBytes = FileDoor::DefaultMaxBytes);
    QString path() const { return m_path; }

    // The file's bytes through FileDoor; what was read is what the next save compares the disk with.
    // Nothing when the file is missing (a save may make it) or cannot be read (it is then never
    // written: `why` says why).
    std::optional<QByteArray> read(FileDoor::Refusal *why = nullptr);
    // The load could not take the file whole: the file as it was is kept before the first save.
    void setLossy() { m_lossy = true; }
    bool isUnreadable() const { return m_unreadable; }
    // What was read could not be made out (text in an encoding the program cannot read): the file is
    // taken as one that could not be read.
    void setUnreadable() { m_unreadable = true; }

    // Writes `pieces` one after the other as the file, whole or not at all, after keeping what must
    // be kept. A file never read through read() is taken as the disk holds it at this first save.
    // False when nothing was written; refusal() says why, and the file is as it was.
    bool save(const QList<QByteArray> &pieces);
    Refusal refusal() const { return m_refusal; }

private:
    // Whether the disk holds another version than the one last read or written, with other bytes;
    // `disk` receives the bytes read to tell (nothing when they could not be read).
    bool changedOnDisk(std::optional<QByteArray> &disk);
    bool holdsWhatWasKnown(const QByteArray &disk) const;
    // Takes `version` as the file last read or written, seen now.
    void know(const FileStamps::Version &version);
    // Whether `version` is the one last read or written, as far as its stamp can tell.
    bool isKnown(const FileStamps::Version &version) const;
    // What a save displaced at `oldPath`: kept beside the file, and said, when another program wrote
    // it after the look before the save.
    void keepDisplaced(const QString &oldPath);
    // Keeps the file beside itself (from `bytes` when just read), and notes `said` of the copy.
    bool keepBeside(QString (*said)(const QString &name, const QString &copy),
                    const std::optional<QByteArray> &bytes = std::nullopt);
    void knowRead(const QByteArray &bytes);

    QString m_path;
    QString m_name;
    qint64 m_maxBytes = FileDoor::DefaultMaxBytes;
    bool m_known = false;
    bool m_unreadable = false;
    bool m_lossy = false;
    Refusal m_refusal = Refusal::None;
    // The file as last read or written: its version, and the bytes read by their length and hash, or
    // those written as the pieces (shared with the caller's until it changes them).
    FileStamps::Version m_onDisk;
    // When m_onDisk was taken, as the system clock said (nanoseconds since the epoch).
    qint64 m_seenNs = 0;
    qint64 m_readSize = 0;
    size_t m_readHash = 0;
    QList<QByteArray> m_written;
    bool m_wasWritten = false;
};
