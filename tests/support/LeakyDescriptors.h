#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Descriptors opened without close-on-exec, as libraries open theirs (libcurl's wake-up socket
// pairs): a file and a pair of Unix sockets, closed with the object. A child started the program's
// way holds none of them.
class LeakyDescriptors
{
public:
    // The file is `file` (made when missing), or one in a folder of its own.
    explicit LeakyDescriptors(const QString &file = QString());
    ~LeakyDescriptors();
    LeakyDescriptors(const LeakyDescriptors &) = delete;
    LeakyDescriptors &operator=(const LeakyDescriptors &) = delete;

    bool isOpen() const { return m_file >= 0 && m_pair[0] >= 0 && m_pair[1] >= 0; }
    // What /proc shows each of them as: the file's path, "socket:[<inode>]".
    QStringList targets() const;

    // The descriptors a running process holds, each with what it names.
    static QMap<int, QString> heldBy(qint64 pid);
    // heldBy() once the process runs `program` (its exec done), waiting a few seconds at most for it;
    // empty when it never does.
    static QMap<int, QString> heldOnceRunning(qint64 pid, const QString &program);

private:
    QTemporaryDir m_dir;
    int m_file = -1;
    int m_pair[2] = {-1, -1};
};
