#pragma once

#include "dialogs/DialogServices.h"
#include "menu/IMenuDialogs.h"

// The dialogs the voice menu opens: each opening builds its dialog afresh, shows it modally and
// returns once it has closed, its outcome in the program-wide result strings.
class TalkingDialogs : public IMenuDialogs
{
public:
    explicit TalkingDialogs(DialogServices services = {});

    void LineEditDlg(const QString &caption, const QString &comment, const QString &text) override;
    void FindDlg() override;
    void EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead) override;
    void RssConfigDlg(const QString &path) override;
    void ColorSelect() override;
    bool InitialWizard() override;
    void FirstMessage(const QString &message) override;

    const DialogServices &services() const { return m_services; }

private:
    DialogServices m_services;
};
