#include "platform/DataFolder.h"

#include "platform/SafeSave.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/statvfs.h>

QString DataFolder::location()
{
    const QString home = qEnvironmentVariable("TOLVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/tolvane");
}

QString DataFolder::defaultsFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("defaults"));
}

namespace {

// Less room than this keeps no scrapbook for long: the disk counts as full.
constexpr qint64 kFullBelowBytes = 1024 * 1024;
constexpr qsizetype kProbeBytes = 4096;

const char *const kParamFolder = "param";
const char *const kTrashFolder = "param/trash";
const char *const kMarksFolder = "data";
// Stands in the data folder while the sample files of a first start are copied in.
const char *const kCopyingMark = ".tolvane.samples";

enum class Trouble { None, Full, Unwritable, Broken };

bool isFull(const QString &folder)
{
    struct statvfs room {
    };
    return ::statvfs(QFile::encodeName(folder).constData(), &room) == 0 &&
           qint64(room.f_bavail) * qint64(room.f_frsize) < kFullBelowBytes;
}

// Why nothing can be kept in `folder`, by trying to.
Trouble troubleOf(const QString &folder)
{
    if (isFull(folder))
        return Trouble::Full;
    // A name of the program's own: whatever stood there (a link out of the folder) is removed, never
    // written through.
    const QString probe = QDir(folder).filePath(QStringLiteral(".tolvane.probe"));
    QFile::remove(probe);
    const bool written = SafeSave::replace(probe, QByteArray(kProbeBytes, ' '));
    QFile::remove(probe);
    if (written)
        return Trouble::None;
    // The probe itself may have filled the last bytes.
    return isFull(folder) ? Trouble::Full : Trouble::Unwritable;
}

// What setUp() could not copy in: the first file and how many, and why.
struct CopyFailures {
    Trouble trouble = Trouble::None;
    QString firstName;
    int count = 0;
    // A shipped file could not be read: the program itself is damaged.
    QString unreadableShipped;
};

CopyFailures &copyFailures()
{
    static CopyFailures failures;
    return failures;
}

void noteCopyFailure(const QString &name, const QString &folder)
{
    CopyFailures &failed = copyFailures();
    if (failed.count++ > 0)
        return;
    failed.firstName = name;
    failed.trouble = troubleOf(folder);
    if (failed.trouble == Trouble::None)
        failed.trouble = Trouble::Broken;
}

} // namespace

QString DataFolder::writeProblem()
{
    const QString folder = QDir::currentPath();
    switch (troubleOf(folder)) {
    case Trouble::None:
        return QString();
    case Trouble::Full:
        return QStringLiteral("データフォルダ %1 のディスクに空きがないため、設定やブックマークを保存できません。"
                              "不要なファイルを削除して、空きを作ってください")
            .arg(folder);
    case Trouble::Unwritable:
    case Trouble::Broken:
        break;
    }
    return QStringLiteral("データフォルダ %1 に書き込めないため、設定やブックマークを保存できません。"
                          "フォルダに書き込めるか、確かめてください")
        .arg(folder);
}

QString DataFolder::copyProblem(bool ending)
{
    const CopyFailures &failed = copyFailures();
    const QString end = ending ? QStringLiteral("。Tolvane を終了します。") : QStringLiteral("。");
    if (!failed.unreadableShipped.isEmpty())
        return QStringLiteral("Tolvane のファイル %1 を読み込めませんでした").arg(failed.unreadableShipped) + end +
               QStringLiteral("Tolvane を入れ直してください");
    if (failed.count == 0)
        return QString();
    QString files = QStringLiteral("Tolvane のファイル ") + failed.firstName +
                    (failed.count > 1 ? QStringLiteral(" ほか %1 個").arg(failed.count - 1) : QStringLiteral(" "));
    const QString folder = location();
    switch (failed.trouble) {
    case Trouble::Full:
        return QStringLiteral("データフォルダ %1 のディスクに空きがないため、%2をコピーできませんでした")
                   .arg(folder, files) +
               end + QStringLiteral("不要なファイルを削除して空きを作ってから、起動し直してください");
    case Trouble::Unwritable:
        return QStringLiteral("データフォルダ %1 に書き込めないため、%2をコピーできませんでした").arg(folder, files) +
               end + QStringLiteral("フォルダに書き込めるか確かめてから、起動し直してください");
    case Trouble::None:
    case Trouble::Broken:
        break;
    }
    return QStringLiteral("データフォルダ %1 に%2をコピーできませんでした").arg(folder, files) + end +
           QStringLiteral("ディスクを確かめてから、起動し直してください");
}

bool DataFolder::setUp(const QString &programFolder)
{
    CopyFailures &failed = copyFailures();
    failed = CopyFailures();
    const QDir target(location());
    if (!target.mkpath(QStringLiteral(".")))
        return false;

    // Sample feed and rule files arrive with the first start only: one the user has since moved to
    // the trash or deleted must not come back. They arrive all of them: a mark stands in the data
    // folder while they are copied, so a start stopped half-way (killed, a full disk) leaves the next
    // one to copy the rest.
    const QString copying = target.filePath(QLatin1String(kCopyingMark));
    const bool copyParam =
        TextFile::isMissing(target.filePath(QLatin1String(kParamFolder))) || !TextFile::isMissing(copying);
    bool paramCopied = true;
    const QDir source(defaultsFolder(programFolder));
    if (copyParam)
        SafeSave::replace(copying, QByteArray());
    if (source.exists()) {
        // System entries too: a shipped file that is no file (a FIFO, a link that leads nowhere) is said.
        QDirIterator it(source.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString relative = source.relativeFilePath(from);
            const QString to = target.filePath(relative);
            const bool sample = relative.startsWith(QLatin1String("param/"));
            if ((!copyParam && sample) || !TextFile::isMissing(to))
                continue;
            // Whole or not at all: a copy cut short by a full disk would stand for the shipped file
            // at every later start. The user's copy is writable whatever the shipped file's mode.
            const std::optional<QByteArray> bytes = TextFile::readBytes(from);
            if (!bytes) {
                if (failed.unreadableShipped.isEmpty())
                    failed.unreadableShipped = from;
                paramCopied = paramCopied && !sample;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(to).path()) || !SafeSave::replace(to, *bytes)) {
                noteCopyFailure(relative, target.path());
                paramCopied = paramCopied && !sample;
            }
        }
    }
    if (copyParam && paramCopied && QFile::remove(copying))
        SafeSave::syncFolder(target.path());
    // The program makes its folders again where it needs them; one that cannot be made now is said.
    for (const char *sub : {kTrashFolder, kMarksFolder}) {
        if (!target.mkpath(QLatin1String(sub)))
            noteCopyFailure(QLatin1String(sub) + QLatin1Char('/'), target.path());
    }
    return QDir::setCurrent(target.path());
}

int DataFolder::removeLeftovers()
{
    // The files the program saves: the settings, the lists and read marks, the feed files.
    static const QStringList kept = {QStringLiteral("option.ini"), QStringLiteral("*.list"),
                                     QStringLiteral("ns_*.param4")};
    return SafeSave::removeLeftovers(
        QDir::currentPath(), {QLatin1String(kParamFolder), QLatin1String(kTrashFolder), QLatin1String(kMarksFolder)},
        QLatin1String(kMarksFolder), kept);
}
