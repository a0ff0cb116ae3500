/*
 * Builds each menu dialog on the stack with the shared services, fills it, then calls exec(),
 * which returns only once the dialog has unloaded; the dialog object is destroyed when the call
 * ends. What a dialog decides is not read here: callers find it in whatever the dialog itself
 * wrote.
 */
#include "dialogs/TalkingDialogs.h"

#include "dialogs/ColorSelect.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDlg.h"
#include "dialogs/FirstMessage.h"
#include "dialogs/InitialWizard.h"
#include "dialogs/LineEditDlg.h"
#include "dialogs/RssConfigDlg.h"

#include <QLabel>
#include <QLineEdit>

TalkingDialogs::TalkingDialogs(DialogServices services) : m_services(std::move(services)) {}

void TalkingDialogs::LineEditDlg(const QString &caption, const QString &comment, const QString &text)
{
    ::LineEditDlg dialog(m_services);
    dialog.Initialize(caption, comment);
    // The text is put in the box only after Initialize has run, so it is what the box holds when
    // the dialog shows.
    dialog.Text_Msg->setText(text);
    dialog.exec();
}

void TalkingDialogs::FindDlg()
{
    ::FindDlg dialog(m_services);
    dialog.exec();
}

void TalkingDialogs::EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead)
{
    ::EditModeViewer viewer(m_services);
    viewer.setViewText(text);
    viewer.Initialize(cur_pos, autoRead);
    // Without a caption of its caller's the viewer keeps its own.
    if (!caption.isEmpty())
        viewer.setWindowTitle(caption);
    viewer.exec();
}

void TalkingDialogs::RssConfigDlg(const QString &path)
{
    ::RssConfigDlg dialog(m_services);
    dialog.Initialize(path);
    dialog.exec();
}

void TalkingDialogs::ColorSelect()
{
    ::ColorSelect dialog(m_services);
    dialog.exec();
}

bool TalkingDialogs::InitialWizard()
{
    ::InitialWizard wizard(m_services);
    wizard.exec();
    // The wizard's result is not examined; this call returns true however the wizard closed.
    return true;
}

void TalkingDialogs::FirstMessage(const QString &message)
{
    ::FirstMessage box(m_services.owner);
    box.Label_Message->setTextFormat(Qt::PlainText);
    // Shown as plain text, so markup-like characters appear as typed; each CRLF pair becomes one
    // line break.
    box.Label_Message->setText(QString(message).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.exec();
}
