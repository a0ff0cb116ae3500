/*
 * Scans a proc-style folder for numeric entries that belong to the current user. Each one is
 * checked against the name: first through its comm file, then, when an interpreter runs it,
 * through the script on its command line. Each file read is capped at 4096 bytes.
 */
#include "speech/RunningProcess.h"

#include "platform/FileDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace RunningProcess {

namespace {

QByteArray readSmall(const QString &path)
{
    return FileDoor::readHead(path, 4096).value_or(QByteArray());
}

bool isInterpreter(const QString &program)
{
    static const QStringList names = {QStringLiteral("python"), QStringLiteral("sh"), QStringLiteral("bash"),
                                      QStringLiteral("perl")};
    for (const QString &n : names) {
        // "python3.11" and "perl5.36" match through the "3" or "." prefix, but "shell" does not
        // match "sh".
        if (program == n || program.startsWith(n + QLatin1Char('3')) || program.startsWith(n + QLatin1Char('.')))
            return true;
    }
    return false;
}

bool matches(const QString &dir, const QString &name)
{
    if (QString::fromUtf8(readSmall(dir + QStringLiteral("/comm"))).trimmed() == name)
        return true;
    // Arguments are split on NUL bytes. "python3\0-u\0/usr/bin/orca\0" gives the script name orca.
    const QList<QByteArray> args = readSmall(dir + QStringLiteral("/cmdline")).split('\0');
    if (args.size() < 2 || !isInterpreter(QFileInfo(QString::fromUtf8(args.at(0))).fileName()))
        return false;
    // The interpreter's own options come first: the script is the first argument that is not one.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (!args.at(i).startsWith('-'))
            return QFileInfo(QString::fromUtf8(args.at(i))).fileName() == name;
    }
    return false;
}

} // namespace

bool isRunning(const QString &name, const QString &procRoot)
{
    if (name.isEmpty())
        return false;
    const uid_t me = getuid();
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        // Only entries with numeric names are process folders.
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        const QString dir = procRoot + QLatin1Char('/') + entry;
        struct stat info {
        };
        // An entry that vanishes between listing and stat, or that another user owns, is skipped.
        if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || info.st_uid != me)
            continue;
        if (matches(dir, name))
            return true;
    }
    return false;
}

} // namespace RunningProcess
