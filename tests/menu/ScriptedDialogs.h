#pragma once

#include "menu/IMenuDialogs.h"

#include <QStringList>

// Dialogs for voice-menu tests: each call is recorded as one line ("LineEditDlg caption|comment|text",
// "FindDlg", "EditModeViewer caption|cur_pos|auto|text", "RssConfigDlg path", "ColorSelect",
// "InitialWizard", "FirstMessage message"), and each dialog with a result hands back the next answer
// the test queued for it, in the result string the real one uses. A dialog with no answer left is
// cancelled, as the user's Esc would do.
class ScriptedDialogs : public IMenuDialogs
{
public:
    static const QString Cancel;

    QStringList calls;
    // Answers, first to last; the line-input and feed-settings dialogs answer in DlgResult, the find
    // and colour dialogs in DlgResult2.
    QStringList lineEditAnswers;
    QStringList findAnswers;
    QStringList rssConfigAnswers;
    QStringList colorAnswers;
    // What the first-run wizard answers: whether there was one to show.
    bool wizardShown = false;

    void LineEditDlg(const QString &caption, const QString &comment, const QString &text) override;
    void FindDlg() override;
    void EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead) override;
    void RssConfigDlg(const QString &path) override;
    void ColorSelect() override;
    bool InitialWizard() override;
    void FirstMessage(const QString &message) override;

private:
    static QString next(QStringList &answers);
};
