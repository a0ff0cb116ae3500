#include "platform/UserKey.h"

#include "platform/FileDoor.h"
#include "platform/FileNotices.h"
#include "platform/KeptFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

// Window placements, the voices and a few paths: anything larger is no key of ours, and reading it
// (each of the times the start opens the key) would hold up the start.
constexpr qint64 kMaxKeyBytes = FileDoor::SmallMaxBytes / 4;
const QString kSpokenName = QStringLiteral("ユーザー設定");

QString &lastProblem()
{
    static QString problem;
    return problem;
}

void noteProblem(const QString &text)
{
    lastProblem() = text;
    FileNotices::note(text);
}

// What the program last read or wrote of each key, so that what another program wrote meanwhile is
// kept before the program writes over it.
KeptFile &keptKey(const QString &path)
{
    static QHash<QString, KeptFile> kept;
    auto found = kept.find(path);
    if (found == kept.end()) {
        found = kept.insert(path, KeptFile());
        found->setFile(path, kSpokenName, kMaxKeyBytes);
    }
    return *found;
}

// The key as QSettings reads it: UTF-8 without a BOM. The BOM an editor wrote is dropped, and UTF-16
// after its BOM is made UTF-8. Anything else that is not UTF-8 (a byte of a folder's name in another
// encoding, which QSettings would drop or replace) or holds a NUL is no key the program can read.
std::optional<QByteArray> asUtf8Key(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        bool lossy = false;
        const std::optional<QString> text = TextFile::decode(bytes, &lossy);
        if (!text || lossy || text->contains(QChar(0)))
            return std::nullopt;
        return text->toUtf8();
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (!TextFile::isValidUtf8(body) || body.contains('\0'))
        return std::nullopt;
    return body;
}

// Whether a value holds a comment QSettings drops: a ";" outside quotes.
bool endsInComment(QByteArrayView value)
{
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            return true;
    }
    return false;
}

// The key without the lines QSettings cannot read or would not write again: a comment line, or a
// line that is no value (with which QSettings would write nothing at all). `dropped` says whether a
// change loses anything the file holds, a comment after a value included.
QByteArray valueLines(const QByteArray &key, bool &dropped)
{
    dropped = false;
    QByteArrayList kept;
    for (const QByteArray &line : key.split('\n')) {
        const QByteArray bare = line.trimmed();
        const qsizetype equals = bare.indexOf('=');
        if (bare.startsWith(';') || bare.startsWith('#') || (!bare.isEmpty() && !bare.startsWith('[') && equals < 0)) {
            dropped = true;
            continue;
        }
        dropped = dropped || (equals >= 0 && endsInComment(QByteArrayView(bare).sliced(equals + 1)));
        kept.append(line);
    }
    return kept.join('\n');
}

// The key's bytes as UTF-8: empty where there is none; nothing, and the problem noted, when it is
// there but cannot be read. Such a key is not read, nor written over with what is left of it.
std::optional<QByteArray> readKey(const QString &path, bool remember)
{
    FileDoor::Refusal why = FileDoor::Refusal::None;
    std::optional<QByteArray> bytes = remember ? keptKey(path).read(&why) : FileDoor::read(path, kMaxKeyBytes, &why);
    if (why == FileDoor::Refusal::Missing)
        return QByteArray();
    if (const std::optional<QByteArray> key = bytes ? asUtf8Key(*bytes) : std::nullopt)
        return key;
    noteProblem(QStringLiteral("ユーザー設定を読み込めませんでした。%1 を確かめて起動し直すまで、保存しません")
                    .arg(QDir::toNativeSeparators(path)));
    return std::nullopt;
}

// A temporary folder that cannot be used (TMPDIR missing, full or not writable) leaves no copy of the
// key to read or edit: said, so that an empty key is never taken for the user's.
void noteNoScratch(const QString &path)
{
    noteProblem(QStringLiteral("一時フォルダ %1 を使えないため、ユーザー設定 %2 を読み書きできません。"
                               "一時フォルダを確かめて、起動し直してください")
                    .arg(QDir::toNativeSeparators(QDir::tempPath()), QDir::toNativeSeparators(path)));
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
    explicit ScratchCopy(const QByteArray &bytes) : m_made(m_dir.isValid() && writeScratch(scratchPath(), bytes)) {}
    QString scratchPath() const { return m_dir.filePath(QStringLiteral("key.ini")); }

public:
    bool isMade() const { return m_made; }

private:
    QTemporaryDir m_dir;
    bool m_made;
};

// The key read from its copy; the copy goes with it.
class KeyCopy : public ScratchCopy, public QSettings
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
    const QString path = fileName(appName);
    const std::optional<QByteArray> bytes = readKey(path, true);
    bool dropped = false;
    auto key = std::make_unique<KeyCopy>(valueLines(bytes.value_or(QByteArray()), dropped));
    if (bytes && !bytes->isEmpty() && !key->isMade()) {
        noteNoScratch(path);
        // What the copy could not hold is not handed out as the key.
        key->clear();
    }
    return key;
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
    // A key that is there but cannot be read is not replaced by one made without it; the edit is made
    // on the key as it is now, so a value another program wrote meanwhile stays.
    const std::optional<QByteArray> before = readKey(path, false);
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("edited.ini"));
    if (!before)
        return false;
    bool dropped = false;
    if (!scratch.isValid() || !writeScratch(copy, valueLines(*before, dropped))) {
        noteNoScratch(path);
        return false;
    }

    // Every copy below is in the temporary folder: one that cannot be written whole (a full
    // folder takes an empty key, not the change) is that folder's failure, and said.
    QSettings edited(copy, QSettings::IniFormat);
    edit(edited);
    edited.sync();
    // QSettings writes through a buffer whose failure it does not notice, so what it wrote is read
    // back from a file of another name: it answers a name it has just written from memory.
    FileDoor::Refusal why = FileDoor::Refusal::None;
    const std::optional<QByteArray> after =
        edited.status() == QSettings::NoError ? FileDoor::read(copy, kMaxKeyBytes, &why) : std::nullopt;
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    if (!after || !writeScratch(check, *after)) {
        // A key grown past what is read back is the change's fault, not the folder's.
        if (why != FileDoor::Refusal::TooLarge)
            noteNoScratch(path);
        return false;
    }
    QSettings written(check, QSettings::IniFormat);
    if (written.status() != QSettings::NoError || !sameKey(edited, written)) {
        noteNoScratch(path);
        return false;
    }
    if (*after == *before)
        return true;
    QDir().mkpath(QFileInfo(path).path());
    // What the change does not write again is kept in the file as it was.
    if (dropped)
        keptKey(path).setLossy();
    // The file as another program wrote it since the key was last read or written (its comments,
    // which QSettings drops, or its own order) is kept beside it first.
    return keptKey(path).save({*after});
}
