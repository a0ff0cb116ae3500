/*
 * Gives file time stamps, copying, moving and the newest date in a folder from one program-wide
 * object, and swallows every failure: time queries answer an invalid or empty value, and copy or
 * move simply stop. Copy and move both find their target through FileStamps::targetPath, so a
 * folder target keeps the source's name. Get_Newest passes every candidate date through
 * takeIfNewer.
 */
#include "sources/FileT.h"

#include "platform/EventYield.h"
#include "platform/FileDoor.h"
#include "platform/FileStamps.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using FileStamps::targetPath;

// A later date replaces the result only when it is more than a second newer.
void takeIfNewer(QDateTime &result, const QDateTime &date)
{
    // The bar moves with the kept result. Example: with 10:00:00.500 kept, 10:00:01.200 is not
    // taken but 10:00:01.600 is; a chain of dates each under a second apart can leave an older one
    // kept.
    if (date.isValid() && (!result.isValid() || date > result.addSecs(1)))
        result = date;
}

} // namespace

FileT &FileT::global()
{
    static FileT instance;
    return instance;
}

void FileT::InitInstance()
{
    // ExitInstance runs first, so a second InitInstance goes through the same teardown before the
    // flag is set again.
    ExitInstance();
    m_ready = true;
}

void FileT::ExitInstance()
{
    m_ready = false;
}

QDateTime FileT::Get_Time(const QString &filepath, qint16 kind) const
{
    switch (kind) {
    case CreationTime:
        return FileStamps::japanTime(filepath, FileStamps::Stamp::Creation);
    case LastAccessTime:
        return FileStamps::japanTime(filepath, FileStamps::Stamp::LastAccess);
    case LastWriteTime:
        return FileStamps::japanTime(filepath, FileStamps::Stamp::LastWrite);
    default:
        return {};
    }
}

QString FileT::Get_TimeStr(const QString &filepath) const
{
    if (!FileDoor::canRead(filepath))
        return QString();
    const QDateTime written = QFileInfo(filepath).lastModified().toUTC();
    if (!written.isValid())
        return QString();
    // zzz gives three millisecond digits and the two fixed zeros make five. Example: 14:03:04.567
    // UTC gives 140304567 after the dash, then 00.
    return written.toString(QStringLiteral("yyyyMMdd-hhmmsszzz")) + QLatin1String("00");
}

void FileT::CopyFile(const QString &from_path, const QString &to_path) const
{
    const QString target = targetPath(from_path, to_path);
    const std::optional<QByteArray> bytes = FileDoor::read(from_path);
    if (!bytes)
        return;
    // The old target is removed only after the source was read, so a failed read leaves the target
    // as it was.
    QFile::remove(target);
    SafeSave::replace(target, *bytes);
}

void FileT::MoveFile(const QString &from_path, const QString &to_path) const
{
    const QString target = targetPath(from_path, to_path);
    // An existing target stops the move before rename is tried.
    if (QFileInfo::exists(target))
        return;
    QFile::rename(from_path, target);
}

bool FileT::moveKeeping(const QString &from_path, const QString &folder, const QString &trash, QString *keptAs) const
{
    return FileStamps::moveKeeping(from_path, folder, trash, keptAs);
}

QDateTime FileT::Get_Newest(const QString &directory, qint16 dirfile) const
{
    QDateTime result;
    const QDir dir(directory);
    if (!dir.exists())
        return result;
    if (dirfile == 0 || dirfile == 2) {
        // The folder's own date counts as well as those of its sub-folders.
        takeIfNewer(result, QFileInfo(dir.path()).lastModified());
        for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            takeIfNewer(result, sub.lastModified());
            // Lets pending events run between sub-folders while a long list is walked.
            yieldToEvents();
        }
    }
    if (dirfile == 0 || dirfile == 1) {
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden))
            takeIfNewer(result, file.lastModified());
    }
    return result;
}
