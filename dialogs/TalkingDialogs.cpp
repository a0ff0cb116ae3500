#include "dialogs/TalkingDialogs.h"

#include "dialogs/ColorSelect.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FindDlg.h"
#include "dialogs/LineEditDlg.h"

#include <QLineEdit>

TalkingDialogs::TalkingDialogs(DialogServices services) : m_services(std::move(services)) {}

void TalkingDialogs::LineEditDlg(const QString &caption, const QString &comment, const QString &text)
{
    ::LineEditDlg dialog(m_services);
    dialog.Initialize(caption, comment);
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
    m_notBuilt.RssConfigDlg(path);
}

void TalkingDialogs::ColorSelect()
{
    ::ColorSelect dialog(m_services);
    dialog.exec();
}

bool TalkingDialogs::InitialWizard()
{
    return m_notBuilt.InitialWizard();
}

void TalkingDialogs::FirstMessage(const QString &message)
{
    m_notBuilt.FirstMessage(message);
}
