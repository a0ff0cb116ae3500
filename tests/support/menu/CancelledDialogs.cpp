#include "support/menu/CancelledDialogs.h"

#include "core/GlobalState.h"

const QString CancelledDialogs::CancelMark = QStringLiteral("__escape_cancel__");

void CancelledDialogs::LineEditDlg(const QString &, const QString &, const QString &)
{
    GlobalState::instance().DlgResult = CancelMark;
}

void CancelledDialogs::FindDlg()
{
    GlobalState::instance().DlgResult2 = CancelMark;
}

void CancelledDialogs::EditModeViewer(const QString &, const QString &, qint32, bool) {}

void CancelledDialogs::RssConfigDlg(const QString &)
{
    GlobalState::instance().DlgResult = CancelMark;
}

void CancelledDialogs::ColorSelect()
{
    GlobalState::instance().DlgResult2 = CancelMark;
}

void CancelledDialogs::FirstMessage(const QString &) {}
