#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reading and writing of the program's data files. Files are read as UTF-8 when they carry a BOM or
// are valid UTF-8, else as CP932; they are written as UTF-8, atomically: a write that fails (a full
// disk, a read-only folder, an I/O error) answers false and leaves the old file byte for byte as it
// was, and a crash leaves the old file in place.
class TextFile
{
public:
    // The whole file decoded; nothing when it cannot be read.
    static std::optional<QString> read(const QString &path);
    // The file split into lines at CR LF or LF (hand-edited files may use either). A final line end
    // does not start another line.
    static std::optional<QStringList> readLines(const QString &path);
    static QString decode(const QByteArray &bytes);

    static bool write(const QString &path, const QString &text);
    // Each line followed by CR LF.
    static bool writeLines(const QString &path, const QStringList &lines);
    static bool writeBytes(const QString &path, const QByteArray &bytes);

    static bool isValidUtf8(const QByteArray &bytes);

    // Tests make every following write fail as a disk that fills up part-way through the file does:
    // the system takes the first half of the bytes and refuses the rest.
    static void failWritesForTesting(bool fail);
    static QStringList splitLines(const QString &text);
};
