#include "platform/FileStamps.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

constexpr int kJapanOffsetSeconds = 9 * 3600;

} // namespace

QDateTime FileStamps::japanTime(const QString &filepath, Stamp stamp)
{
    QFile file(filepath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.close();
    const QFileInfo info(filepath);
    QDateTime time;
    switch (stamp) {
    case Stamp::Creation:
        time = info.birthTime();
        break;
    case Stamp::LastAccess:
        time = info.lastRead();
        break;
    case Stamp::LastWrite:
        time = info.lastModified();
        break;
    }
    if (!time.isValid())
        return {};
    QDateTime utc = time.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc.toOffsetFromUtc(kJapanOffsetSeconds);
}

QString FileStamps::targetPath(const QString &from_path, const QString &to_path)
{
    if (to_path.endsWith(QLatin1Char('/')))
        return to_path + QFileInfo(from_path).fileName();
    return to_path;
}

bool FileStamps::moveReplacing(const QString &from_path, const QString &to_path)
{
    if (!QFileInfo(from_path).isFile())
        return false;
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from_path).toStdString(),
                            QFile::encodeName(targetPath(from_path, to_path)).toStdString(), error);
    return !error;
}
