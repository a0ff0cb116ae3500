#include "platform/UserKey.h"

#include "platform/FileDoor.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

// Window placements, the voices and a few paths: anything larger is no key of ours.
constexpr qint64 kMaxKeyBytes = 4 * FileDoor::SmallMaxBytes;

QString &lastProblem()
{
    static QString problem;
    return problem;
}

// The key's bytes: empty where there is none; nothing, and the problem noted, when it is there but
// cannot be read. QSettings reads a key as UTF-8 and drops or replaces what is not (a byte of a
// folder's name in another encoding): such a key is not read, nor written over with what is left.
std::optional<QByteArray> readKey(const QString &path)
{
    FileDoor::Refusal why = FileDoor::Refusal::None;
    std::optional<QByteArray> bytes = FileDoor::read(path, kMaxKeyBytes, &why);
    if ((bytes && TextFile::isValidUtf8(*bytes)) || why == FileDoor::Refusal::Missing)
        return bytes.value_or(QByteArray());
    lastProblem() = QStringLiteral("ユーザー設定を読み込めませんでした。%1 を確かめて起動し直すまで、保存しません")
                        .arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

// A scratch copy, written directly: it is read back before anything is trusted to it.
bool writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
}

// A private folder holding one copy of the key, made before the QSettings that reads it.
class ScratchCopy
{
protected:
    explicit ScratchCopy(const QByteArray &bytes)
    {
        if (m_dir.isValid())
            writeScratch(scratchPath(), bytes);
    }
    QString scratchPath() const { return m_dir.filePath(QStringLiteral("key.ini")); }

private:
    QTemporaryDir m_dir;
};

// The key read from its copy; the copy goes with it.
class KeyCopy : private ScratchCopy, public QSettings
{
public:
    explicit KeyCopy(const QByteArray &bytes) : ScratchCopy(bytes), QSettings(scratchPath(), QSettings::IniFormat) {}
};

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

std::unique_ptr<QSettings> UserKey::open(const QString &appName)
{
    return std::make_unique<KeyCopy>(readKey(fileName(appName)).value_or(QByteArray()));
}

QString UserKey::fileName(const QString &appName)
{
    // Where QSettings keeps a user's INI file of `appName`, without letting QSettings open it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + appName +
           QLatin1Char('/') + appName + QStringLiteral(".ini");
}

QString UserKey::problem()
{
    return lastProblem();
}

bool UserKey::change(const std::function<void(QSettings &)> &edit, const QString &appName)
{
    const QString path = fileName(appName);
    // A key that is there but cannot be read is not replaced by one made without it.
    const std::optional<QByteArray> before = readKey(path);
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
    const std::optional<QByteArray> after = FileDoor::read(copy, kMaxKeyBytes);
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
