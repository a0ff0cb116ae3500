/*
 * Dialog entry points that show nothing and answer as if the user cancelled: the line-edit and
 * feed dialogs set DlgResult, the find and colour dialogs set DlgResult2, and the viewer and first
 * message do nothing.
 */
#include "support/menu/CancelledDialogs.h"

#include "core/GlobalState.h"

void CancelledDialogs::LineEditDlg(const QString &, const QString &, const QString &)
{
    GlobalState::instance().DlgResult = GlobalState::DlgCancelled;
}

void CancelledDialogs::FindDlg()
{
    GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
}

void CancelledDialogs::EditModeViewer(const QString &, const QString &, qint32, bool) {}

void CancelledDialogs::RssConfigDlg(const QString &)
{
    GlobalState::instance().DlgResult = GlobalState::DlgCancelled;
}

void CancelledDialogs::ColorSelect()
{
    GlobalState::instance().DlgResult2 = GlobalState::DlgCancelled;
}

void CancelledDialogs::FirstMessage(const QString &) {}
