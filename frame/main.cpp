#include "frame/GlobalDef.h"
#include "frame/KeyFeed.h"
#include "frame/MainForm.h"
#include "frame/StartupTables.h"
#include "platform/DataFolder.h"
#include "platform/ProgressHook.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

void reportVoiceMenuFailure()
{
    const QString message = QStringLiteral("音声メニューを用意できなかったので、Tolvane を終了します。\n\n"
                                           "The voice menu could not be set up. Tolvane will now end.");
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Tolvane"), message);
}

} // namespace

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

    // Downloads and article builds report through the frame's progress bar and spoken percentage.
    GlobalDef_ex::setProgressReporter(GlobalDef::Report_Progress);

    MainForm::Options options;
    options.arguments = QApplication::arguments().mid(1);
    MainForm form(options);
    switch (form.Form_Load()) {
    case MainForm::LoadResult::Running:
        form.show();
        KeyFeed::startIfAsked(&form);
        return app.exec();
    case MainForm::LoadResult::CaptionsMissing:
        StartupTables::reportCaptionFailure();
        break;
    case MainForm::LoadResult::VoiceMenuFailed:
        reportVoiceMenuFailure();
        break;
    case MainForm::LoadResult::Ended:
        break;
    }
    return form.exitCode();
}
