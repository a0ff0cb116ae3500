#include "frame/StartupTables.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "dialogs/SpokenNotice.h"

#include <QDir>

#include <cstdio>

bool StartupTables::load()
{
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    return CStringTable::instance().InitInstance();
}

QString StartupTables::captionFailureMessage()
{
    const QString path = QDir::current().absoluteFilePath(CStringTable::FileName);
    return QStringLiteral("画面と音声の文言のファイル %1 を読み込めませんでした。"
                          "ファイルがないか、%2 個の文言がそろっていません。Tolvane を終了します。\n\n"
                          "Could not load the caption file %1: it is missing or does not hold "
                          "exactly %2 texts. Tolvane will now end.")
        .arg(QDir::toNativeSeparators(path))
        .arg(CStringTable::Count);
}

void StartupTables::reportCaptionFailure(QWidget *parent)
{
    const QString message = captionFailureMessage();
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::fflush(stderr);
    SpokenNotice::show(parent, QStringLiteral("Tolvane"), message, QMessageBox::Critical);
}
