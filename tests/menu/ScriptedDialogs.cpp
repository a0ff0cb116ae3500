/*
 * Stands in for the menu dialogs: each call is recorded as a line, and each dialog that returns a
 * result hands out the next queued answer through the global result strings.
 */
#include "ScriptedDialogs.h"

#include "core/GlobalState.h"

// This sentinel string is what a dialog returns when its queue is empty, in the way Esc would
// cancel it.
const QString ScriptedDialogs::Cancel = QStringLiteral("__escape_cancel__");

QString ScriptedDialogs::next(QStringList &answers)
{
    // Answers come out in queued order; an empty queue yields Cancel and never fails.
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

void ScriptedDialogs::LineEditDlg(const QString &caption, const QString &comment, const QString &text)
{
    calls << QStringLiteral("LineEditDlg %1|%2|%3").arg(caption, comment, text);
    GlobalState::instance().DlgResult = next(lineEditAnswers);
}

void ScriptedDialogs::FindDlg()
{
    calls << QStringLiteral("FindDlg");
    GlobalState::instance().DlgResult2 = next(findAnswers);
}

void ScriptedDialogs::EditModeViewer(const QString &text, const QString &caption, qint32 cur_pos, bool autoRead)
{
    // Chained arg calls give caption|cur_pos|auto-or-manual|text, with the text last.
    calls << QStringLiteral("EditModeViewer %1|%2|%3|%4")
                 .arg(caption)
                 .arg(cur_pos)
                 .arg(autoRead ? QStringLiteral("auto") : QStringLiteral("manual"), text);
}

void ScriptedDialogs::RssConfigDlg(const QString &path)
{
    calls << QStringLiteral("RssConfigDlg ") + path;
    GlobalState::instance().DlgResult = next(rssConfigAnswers);
}

void ScriptedDialogs::ColorSelect()
{
    calls << QStringLiteral("ColorSelect");
    GlobalState::instance().DlgResult2 = next(colorAnswers);
}

bool ScriptedDialogs::InitialWizard()
{
    calls << QStringLiteral("InitialWizard");
    // Returns the test's preset flag unchanged.
    return wizardShown;
}

void ScriptedDialogs::FirstMessage(const QString &message)
{
    calls << QStringLiteral("FirstMessage ") + message;
}
