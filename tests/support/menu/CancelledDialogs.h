#pragma once

#include "menu/IMenuDialogs.h"

// The dialogs as a test of the voice menu alone meets them: every dialog is cancelled at
// once, the viewer shows nothing, and there is no first-run wizard or welcome box.
class CancelledDialogs : public IMenuDialogs
{
public:
    void LineEditDlg(const QString &caption, const QString &comment, const QString &text) override;
    void FindDlg() override;
    void EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead) override;
    void RssConfigDlg(const QString &path) override;
    void ColorSelect() override;
    bool InitialWizard() override { return false; }
    void FirstMessage(const QString &message) override;
};
