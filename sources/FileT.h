#pragma once

#include <QDateTime>
#include <QString>

// File operations beyond reading and writing text: move, copy, time stamps and the newest date in
// a folder. Failures are swallowed: a time query answers an invalid date-time, a move or copy does nothing.
class FileT
{
public:
    enum FILETIME_TYPE : qint16 { CreationTime = 0, LastAccessTime = 1, LastWriteTime = 2 };

    // The program-wide instance, created on first use.
    static FileT &global();

    void InitInstance();
    void ExitInstance();

    // The chosen time stamp as Japan time: UTC plus exactly 9 hours, whatever the machine's zone,
    // without milliseconds. Invalid when the file cannot be read or has no such time.
    QDateTime Get_Time(const QString &filepath, qint16 kind) const;
    // The last write time in UTC as "yyyyMMdd-hhmmsszzz00"; "" on failure.
    QString Get_TimeStr(const QString &filepath) const;
    // Replaces an existing target.
    void CopyFile(const QString &from_path, const QString &to_path) const;
    // `to_path` is the new name, or a folder ending in "/" that keeps the file's name.
    // An existing target makes the move fail.
    void MoveFile(const QString &from_path, const QString &to_path) const;
    // Moves the file into `folder`; a file of that name there goes to `trash` under a numbered name,
    // given in `keptAs` (FileStamps::moveKeeping). True when the file was moved.
    bool moveKeeping(const QString &from_path, const QString &folder, const QString &trash, QString *keptAs) const;
    // The newest modification time among the folder itself and its sub-folders (dirfile 0 or 2) and
    // its files (0 or 1); invalid when nothing was found.
    QDateTime Get_Newest(const QString &directory, qint16 dirfile) const;

private:
    bool m_ready = false;
};
