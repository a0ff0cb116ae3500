#include "frame/GlobalDef.h"
#include "frame/MainForm.h"
#include "frame/StartupTables.h"
#include "platform/DataFolder.h"
#include "platform/ProgressHook.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvane"));
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));

    if (!DataFolder::setUp(QApplication::applicationDirPath())) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvane"),
                              QStringLiteral("データフォルダ %1 を用意できませんでした。").arg(DataFolder::location()));
        return 1;
    }

    // Without its captions the program has nothing to show or say: stop before anything else exists.
    if (!StartupTables::load()) {
        StartupTables::reportCaptionFailure();
        return 2;
    }

    // Downloads and article builds report through the frame's progress bar and spoken percentage.
    GlobalDef_ex::setProgressReporter(GlobalDef::Report_Progress);

    MainForm form;
    form.show();
    return app.exec();
}
