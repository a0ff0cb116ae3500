#pragma once

#include <QString>

// The modal dialogs the voice menu opens. Each shows its dialog and returns when it has closed;
// the outcome is left where the dialogs leave it, in GlobalState's DlgResult (line input, feed
// settings) or DlgResult2 (find, colours), "__escape_cancel__" meaning cancelled. The caller
// brackets each with the host's Open_Dlg and Close_Dlg, except the first-run pair.
class IMenuDialogs
{
public:
    virtual ~IMenuDialogs();

    // A one-line input with its caption and comment, the box holding `text` at first.
    virtual void LineEditDlg(const QString &caption, const QString &comment, const QString &text) = 0;
    virtual void FindDlg() = 0;
    // The text viewer on `text` with `caption`, the caret at `cur_pos`, reading by itself when `autoRead`.
    virtual void EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead) = 0;
    // The feed settings of the feed file at `path`.
    virtual void RssConfigDlg(const QString &path) = 0;
    virtual void ColorSelect() = 0;

    // The first-run wizard; false when there is none to show, and then the welcome box is skipped too.
    virtual bool InitialWizard() = 0;
    // The welcome box showing `message`.
    virtual void FirstMessage(const QString &message) = 0;
};
