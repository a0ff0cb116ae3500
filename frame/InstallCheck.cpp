/*
 * Checks each listed plug-in file in the program folder and records that folder under a per-user
 * key, collecting one report line per file and one for the recording. run walks the list in order
 * and asks checkPlugin about each file, where an empty answer means the file loaded. The folder is
 * recorded even when a plug-in fails.
 */
#include "frame/InstallCheck.h"

#include "core/ProgramKey.h"
#include "sources/PluginLibraries.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSettings>

const QStringList InstallCheck::PluginFiles = {QStringLiteral("ns_tarn.so"), QStringLiteral("ns_tarn2.so"),
                                               QStringLiteral("ns_tarn3.so"), QStringLiteral("ns_tarn4.so"),
                                               QStringLiteral("ns_wick.so")};

QString InstallCheck::checkPlugin(const QString &programFolder, const QString &fileName)
{
    const QString path = QDir(programFolder).absoluteFilePath(fileName);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: ファイルがありません (missing)").arg(fileName);
    PluginLibraries libraries;
    // The id is the file name without its extensions, so ns_tarn2.so gives Tidewell.ns_tarn2.
    const QString progId = QStringLiteral("Tidewell.") + QFileInfo(fileName).completeBaseName();
    if (libraries.create(path, progId))
        return QString();
    QPluginLoader loader(path);
    // Reached only when create fails: a file that still loads is reported as the wrong plug-in,
    // otherwise the loader's own error is given.
    const QString reason = loader.load()
                               ? QStringLiteral("%1 のプラグインではありません (not the plug-in %1)").arg(progId)
                               : loader.errorString();
    return QStringLiteral("%1: 読み込めません (does not load): %2").arg(fileName, reason);
}

bool InstallCheck::run(const QString &programFolder, QStringList &report)
{
    bool allLoaded = true;
    for (const QString &file : PluginFiles) {
        const QString problem = checkPlugin(programFolder, file);
        // A failing file does not stop the loop, so every file gets its line.
        allLoaded = allLoaded && problem.isEmpty();
        report << (problem.isEmpty() ? QStringLiteral("%1: 読み込めました (loads)").arg(file) : problem);
    }

    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    const bool recorded = ProgramKey::change(QStringLiteral("tolvane"), [&folder](QSettings &key) {
        key.setValue(QStringLiteral("Install/Path"), QDir::toNativeSeparators(folder));
    });
    if (recorded)
        report << QStringLiteral("プログラムフォルダ %1 を記録しました (program folder recorded)").arg(folder);
    else
        report << QStringLiteral("プログラムフォルダを記録できませんでした (could not record the program folder)");
    return allLoaded && recorded;
}
