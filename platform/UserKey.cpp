#include "platform/UserKey.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

namespace {

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A scratch copy, written directly: it is read back before anything is trusted to it.
bool writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
}

// The key as written to `key` matches the key read back: a value set as a number is read back as
// text, since the file keeps no type for it. A list is compared item by item: as one text every list
// of two or more items is empty, and a list cut short would pass.
bool sameKey(QSettings &edited, QSettings &written)
{
    const QStringList names = edited.allKeys();
    if (names != written.allKeys())
        return false;
    for (const QString &name : names) {
        const QVariant set = edited.value(name);
        const QVariant read = written.value(name);
        if (set == read)
            continue;
        const bool list = set.typeId() == QMetaType::QStringList || set.typeId() == QMetaType::QVariantList;
        if (list ? set.toStringList() != read.toStringList() : set.toString() != read.toString())
            return false;
    }
    return true;
}

} // namespace

const QString UserKey::AppName = QStringLiteral("tolvane");

std::unique_ptr<QSettings> UserKey::open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, AppName, AppName);
}

QString UserKey::fileName(const QString &appName)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, appName, appName).fileName();
}

bool UserKey::change(const std::function<void(QSettings &)> &edit, const QString &appName)
{
    const QString path = fileName(appName);
    // A key that is there but cannot be read is not replaced by one made without it.
    const std::optional<QByteArray> before = QFileInfo::exists(path) ? readAll(path) : QByteArray();
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("edited.ini"));
    if (!before || !scratch.isValid() || !writeScratch(copy, *before))
        return false;

    QSettings edited(copy, QSettings::IniFormat);
    edit(edited);
    edited.sync();
    if (edited.status() != QSettings::NoError)
        return false;
    // QSettings writes through a buffer whose failure it does not notice, so what it wrote is read
    // back from a file of another name: it answers a name it has just written from memory.
    const std::optional<QByteArray> after = readAll(copy);
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    if (!after || !writeScratch(check, *after))
        return false;
    QSettings written(check, QSettings::IniFormat);
    if (written.status() != QSettings::NoError || !sameKey(edited, written))
        return false;
    if (*after == *before)
        return true;
    QDir().mkpath(QFileInfo(path).path());
    return TextFile::writeBytes(path, *after);
}
