#pragma once

#include "platform/FileDoor.h"
#include "platform/FileStamps.h"
#include "platform/SafeSave.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading and writing of the program's data files. A file is read as UTF-8 when it is valid UTF-8
// (after a BOM, which is dropped), as UTF-16 after a UTF-16 BOM; otherwise line by line (LineEncoding), each line that
// is valid UTF-8 as UTF-8, a damaged UTF-8 line as what is left of it, and any other as CP932, so that a file merged
// from an old and a new one keeps both kinds. Files are written as UTF-8, atomically (SafeSave): a write that fails (a
// full disk, a read-only folder, an I/O error) answers false and leaves the old file byte for byte as it was, and a
// crash or a power cut leaves the old file or the new one, whole.
class TextFile
{
public:
    // The whole file decoded; nothing when it cannot be read whole, or not decoded (decode). `lossy`, when given, tells
    // whether writing the text back could lose bytes: some were read as "?" (bytes of no CP932
    // character, a damaged UTF-8 line), or a line was read as CP932 in a file holding valid UTF-8.
    static std::optional<QString> read(const QString &path, bool *lossy = nullptr);
    // The file's bytes, whole, through FileDoor: nothing when it is not a regular file that can be
    // read (a FIFO, a folder, a device, a link that leads nowhere or in a circle) or is longer than
    // `maxBytes`. Never waits on a FIFO or device.
    static std::optional<QByteArray> readBytes(const QString &path, qint64 maxBytes = FileDoor::DefaultMaxBytes);
    // Nothing at all stands at `path`, not even a link: a file the program may make. A link that
    // leads nowhere is there, as a file that cannot be read.
    static bool isMissing(const QString &path);
    // The file split into lines at CR LF or LF (hand-edited files may use either). A final line end
    // does not start another line.
    static std::optional<QStringList> readLines(const QString &path, qint64 maxBytes = FileDoor::DefaultMaxBytes);
    // Only a BOM at the very start is dropped: a U+FEFF anywhere else is text. A UTF-16 file (little
    // or big endian) is read after its BOM. Nothing for text in an encoding the program cannot read
    // (UTF-32, or UTF-16 without its BOM: bytes holding a NUL, which no UTF-8 or CP932 text holds and
    // the program never writes).
    static std::optional<QString> decode(const QByteArray &bytes, bool *lossy = nullptr);

    // A text that itself begins with U+FEFF is written after a BOM, so that reading it back drops
    // the BOM and keeps the character.
    static bool write(const QString &path, const QString &text);
    // Each line followed by CR LF.
    static bool writeLines(const QString &path, const QStringList &lines);
    static bool writeBytes(const QString &path, const QByteArray &bytes);
    // UTF-8 lines (or any pieces) written one after the other, a BOM first where the first begins
    // with U+FEFF. `written` and `replaced` as SafeSave::replace takes them.
    static bool writePieces(const QString &path, const QList<QByteArray> &pieces,
                            FileStamps::Version *written = nullptr, const SafeSave::Replaced &replaced = {});

    static bool isValidUtf8(QByteArrayView bytes);

    // Tests make every following write fail as a disk that fills up part-way through the file does:
    // the system takes the first half of the bytes and refuses the rest.
    static void failWritesForTesting(bool fail);
    static QStringList splitLines(const QString &text);
};
