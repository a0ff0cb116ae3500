#include "platform/KeptCopy.h"

#include "platform/SafeSave.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

const QString kKeptSuffix = QStringLiteral(".元のまま");

} // namespace

std::optional<QString> KeptCopy::make(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    // Never waiting on what another program put in the file's place (a FIFO): what is no file that
    // can be read is no copy, and the file is not written over.
    const std::optional<QByteArray> bytes = TextFile::readBytes(path);
    if (!bytes)
        return std::nullopt;
    return make(path, *bytes);
}

namespace {

bool holds(const QString &copy, const QByteArray &bytes)
{
    return QFileInfo(copy).size() == bytes.size() && TextFile::readBytes(copy, bytes.size()) == bytes;
}

// The first name of a copy beside `path` that nothing stands at.
QString freeName(const QString &path)
{
    QString copy = path + kKeptSuffix;
    for (int n = 2; !TextFile::isMissing(copy); ++n)
        copy = path + kKeptSuffix + QString::number(n);
    return copy;
}

} // namespace

std::optional<QString> KeptCopy::make(const QString &path, const QByteArray &bytes)
{
    // Every copy there is looked at, past a gap the user left by removing one: a later one may hold
    // the same bytes.
    const QFileInfo first(path + kKeptSuffix);
    const QString firstName = first.fileName();
    for (const QString &name : first.dir().entryList(QDir::Files | QDir::Hidden)) {
        bool numbered = false;
        if (name.startsWith(firstName) && name.size() > firstName.size())
            name.mid(firstName.size()).toUInt(&numbered);
        if ((name == firstName || numbered) && holds(first.dir().filePath(name), bytes))
            return path + kKeptSuffix + name.mid(firstName.size());
    }
    const QString copy = freeName(path);
    if (!TextFile::writeBytes(copy, bytes))
        return std::nullopt;
    return copy;
}

std::optional<QString> KeptCopy::moveAside(const QString &path, const QString &from)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString copy = freeName(path);
        if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(copy).constData(),
                        RENAME_NOREPLACE) == 0) {
            SafeSave::syncFolder(QFileInfo(copy).path());
            return copy;
        }
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

QString KeptCopy::said(const QString &name, const QString &copy)
{
    return name + QStringLiteral("に読み込めない行があったため、元のファイルを ") + copy +
           QStringLiteral(" として残しました");
}

QString KeptCopy::saidChanged(const QString &name, const QString &copy)
{
    // A name that already says it is a file ("フィードの設定ファイル") is not made "…ファイルのファイル".
    const QString file = QStringLiteral("ファイル");
    return (name.endsWith(file) ? name : name + u'の' + file) +
           QStringLiteral("がほかのプログラムで書き換えられていたため、そのファイルを ") + copy +
           QStringLiteral(" として残しました");
}
