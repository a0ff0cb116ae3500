// The click timer of the main window: the presses of Enter, Esc, F1 and the left and right keys it
// resolves, and the keys held behind them, acted on in the order they came.
#include "frame/MainForm.h"

#include "core/GlobalState.h"
#include "core/RunTrace.h"
#include "frame/GlobalDef.h"
#include "menu/IMessageLines.h"
#include "menu/IVoiceMenu.h"
#include "menu/MenuTexts.h"
#include "menu/VoiceMenu.h"
#include "platform/DownloadCancel.h"
#include "speech/SpeakRoutine.h"

#include <QListWidget>

namespace {

bool isActionLine(qint16 lineType)
{
    // Link, mail address and feed registration, in either voice.
    return lineType == 1 || lineType == 2 || lineType == 101 || lineType == 102 || lineType == 301;
}

} // namespace

void MainForm::Timer_Click_Timer()
{
    KeyDispatch &keys = m_keys;
    keys.Timer_Click.stop();
    // A step of the main loop or an earlier click is still running (it lets events run): the
    // presses wait for it rather than being lost, unless the program is ending.
    if (keys.m_busy && !keys.m_end && VMenu) {
        keys.waitOutBusy();
        return;
    }
    keys.takeBurst();
    if (keys.m_busy || !VMenu)
        return;
    keys.m_busy = true;
    // A step that opens a dialog hands the keys after it to the dialog, and with them the steps.
    KeyDispatch::ClickStep step;
    while (keys.nextStep(step)) {
        // An exit entry chosen by an earlier step ends the program: nothing after it acts.
        if (keys.m_end)
            break;
        if (step.kind == KeyDispatch::ClickStep::Kind::Key) {
            keys.actOnHeld(step.key);
            continue;
        }
        // A number typed before the press (held behind an earlier one, or while a step was busy) is
        // jumped to first, so the press acts on the item typed.
        if (keys.m_number > 0)
            keys.Timer_Number_Timer();
        bool refresh = false;
        {
            const DownloadCancel::KeyWork work;
            refresh = actOnClick(step);
        }
        if (refresh)
            refreshAfterClick();
    }
    keys.m_busy = false;
    keys.stepEnded();
}

bool MainForm::actOnClick(const KeyDispatch::ClickStep &step)
{
    using Press = KeyDispatch::PressCode;
    using Kind = KeyDispatch::ClickStep::Kind;
    const Press first = step.press;
    const bool forward = first == Press::Forward || first == Press::Enter;
    const bool back = first == Press::Backward || first == Press::Esc;
    if (step.kind == Kind::Cancel) {
        // Enter taken back before it acted: nothing is opened, and the user hears that it was not.
        RunTrace::note("key", QStringLiteral("taken back ") + QString::number(int(first)));
        GlobalDef::Stop_Speak();
        GlobalDef::Speak(MenuTexts::kCancelled, false, 0);
        return false;
    }
    if (step.kind == Kind::Double) {
        RunTrace::note("key", QStringLiteral("double ") + QString::number(int(first)));
        if (forward) {
            VMenu->Special();
        } else if (back) {
            GlobalDef::Stop_Speak();
            VMenu->GoMain();
            return true;
        }
        return false;
    }
    if (forward) {
        GlobalState &g = GlobalState::instance();
        IMessageLines *lines = VMenu->messageLines();
        if (VMenu->Get_MenuNo() == VoiceMenu::ReadingView && lines)
            g.CurLineText = lines->Get_Message(0, g.CurLineType, false, false, false);
        if (first == Press::Enter && isActionLine(g.CurLineType)) {
            QString text = g.CurLineText;
            text.remove(QStringLiteral("\r\n"));
            VMenu->Do_ReadingAction(text.trimmed(), g.CurLineType, false);
        } else if (VMenu->Entry(false, false) == 0) {
            m_keys.m_end = true;
        }
        return true;
    }
    if (back) {
        GlobalDef::Stop_Speak();
        VMenu->GoBack();
        return true;
    }
    if (first == Press::Help)
        VMenu->Help();
    return false;
}

void MainForm::refreshAfterClick()
{
    Update_Tree();
    Update_List();
    showLevels();
    Show_Counter(VMenu->Get_Index(), VMenu->Get_ItemNum());
    setWindowTitle(programTitle() + QStringLiteral("     ") + VMenu->Get_KijiTitle());
}
