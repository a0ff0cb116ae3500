/*
 * Loads the startup tables in order: settings, then menus, then captions. Only the captions'
 * result decides whether the program goes on. captionFailureMessage finds the cause by checking
 * the file step by step: whether it exists, whether it can be read, and otherwise whether it holds
 * the wrong number of texts. It then says so in Japanese and in English.
 */
#include "frame/StartupTables.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "platform/TextFile.h"

#include <QDir>

bool StartupTables::load()
{
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    // The settings and menu loads give no failure here; only the caption table's result is
    // returned.
    return CStringTable::instance().InitInstance();
}

QString StartupTables::captionFailureMessage()
{
    // The path is absolute from the current directory, with native separators, so the user sees
    // where the file belongs.
    const QString path = QDir::toNativeSeparators(QDir::current().absoluteFilePath(CStringTable::FileName));
    const QString end = QStringLiteral("Tolvane を終了します。\n\n");
    if (TextFile::isMissing(CStringTable::FileName))
        return QStringLiteral("画面と音声の文言のファイル %1 がありません。").arg(path) + end +
               QStringLiteral("The caption file %1 is missing. Tolvane will now end.").arg(path);
    // Absence is checked before reading, so a missing file is not reported as unreadable. A file
    // that reads can only be wrong in its count of texts.
    if (!TextFile::readBytes(CStringTable::FileName))
        return QStringLiteral("画面と音声の文言のファイル %1 を読み込めません。").arg(path) + end +
               QStringLiteral("The caption file %1 cannot be read. Tolvane will now end.").arg(path);
    return QStringLiteral("画面と音声の文言のファイル %1 に、%2 個の文言がそろっていません。")
               .arg(path)
               .arg(CStringTable::Count) +
           end +
           QStringLiteral("The caption file %1 does not hold exactly %2 texts. Tolvane will now end.")
               .arg(path)
               .arg(CStringTable::Count);
}
