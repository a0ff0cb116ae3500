#include "core/GlobalState.h"
#include "dialogs/SpokenNotice.h"
#include "frame/FailureVoice.h"
#include "frame/GlobalDef.h"
#include "frame/KeyFeed.h"
#include "frame/MainForm.h"
#include "frame/SignalEnd.h"
#include "frame/StartupTables.h"
#include "platform/DataFolder.h"
#include "platform/ProgressHook.h"

#include <QApplication>

namespace {

// Tells why the program ends, on standard error and in a message that speaks.
void sayAndEnd(const QString &message)
{
    const FailureVoice voice(message);
    SpokenNotice::show(nullptr, QStringLiteral("Tolvane"), message, QMessageBox::Critical);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvane"));
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));

    if (!DataFolder::setUp(QApplication::applicationDirPath())) {
        sayAndEnd(QStringLiteral("データフォルダ %1 を用意できなかったので、Tolvane を終了します。"
                                 "フォルダを作れる場所を、環境変数 TOLVANE_HOME で指定してください。")
                      .arg(DataFolder::location()));
        return 1;
    }
    // Shipped files that could not be copied in are said with the greeting, or, when the program
    // cannot start without them, in place of what is missing.
    GlobalState::instance().noteFile(DataFolder::copyProblem(false));
    const QString copyProblem = DataFolder::copyProblem(true);

    // Downloads and article builds report through the frame's progress bar and spoken percentage.
    GlobalDef_ex::setProgressReporter(GlobalDef::Report_Progress);

    MainForm::Options options;
    options.arguments = QApplication::arguments().mid(1);
    MainForm form(options);
    // Keys reach the messages shown while the window starts (a rule file that cannot be read).
    KeyFeed::startIfAsked(&form);
    switch (form.Form_Load()) {
    case MainForm::LoadResult::Running:
        // A logout, kill or service manager ends the program as Ctrl+Shift+Q does.
        SignalEnd::install([&form] { form.endAtOnce(); });
        form.show();
        // A message shown during start-up had the front; the window takes it now, or nothing would
        // greet the user where no window manager hands it on.
        if (SpokenNotice::anyShown())
            form.activateWindow();
        return app.exec();
    case MainForm::LoadResult::CaptionsMissing:
        sayAndEnd(copyProblem.isEmpty() ? StartupTables::captionFailureMessage() : copyProblem);
        break;
    case MainForm::LoadResult::VoiceMenuFailed:
        sayAndEnd(copyProblem.isEmpty()
                      ? QStringLiteral("音声メニューを用意できなかったので、Tolvane を終了します。\n\n"
                                       "The voice menu could not be set up. Tolvane will now end.")
                      : copyProblem);
        break;
    case MainForm::LoadResult::Refused:
        sayAndEnd(form.refusal());
        break;
    case MainForm::LoadResult::Ended:
        break;
    }
    return form.exitCode();
}
