// The main loop, the timers, the speech engine's events and the dialog brackets of the main window.
#include "frame/MainForm.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "core/mKeyboardHook.h"
#include "dialogs/IAppColor.h"
#include "dialogs/TalkingDialog.h"
#include "frame/PowerOff.h"
#include "frame/ProgramEnd.h"
#include "menu/IMessageLines.h"
#include "menu/IVoiceMenu.h"
#include "menu/VoiceMenu.h"
#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "speech/ReadConv.h"
#include "speech/SpeakRoutine.h"

#include <QApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kReadConvTicks = 30;
// How long the window system may take to grant the activation a second start asked for.
constexpr qint64 kFrontGraceMs = 2000;
// Two seconds for the window to come back to the front after a dialog (a busy machine is slow).
constexpr int kDialogReturnTicks = 40;
constexpr int kHandoverTicks = 10;

// A display that shows a number it has too few digits for is widened rather than showing nothing.
void showNumber(QLCDNumber *display, qint32 value)
{
    const int digits = int(QString::number(value).size());
    if (digits > display->digitCount())
        display->setDigitCount(digits);
    display->display(int(value));
}

} // namespace

void MainForm::Timer_Read_Timer()
{
    Timer_Read.stop();
    if (!VMenu)
        return;
    GlobalState &g = GlobalState::instance();
    // The end without a farewell does not wait for speech, whose end the engine might never report.
    const bool endAtOnce = m_keys.m_end && m_keys.m_endAtOnce;
    if ((g.m_SpeechDone || endAtOnce) && !m_keys.m_busy) {
        m_keys.m_busy = true;
        if (m_keys.m_end) {
            exitSequence();
            return;
        }
        VMenu->Read_Message();
        m_keys.m_busy = false;
        m_keys.stepEnded();
    }
    if (VMenu->IsReadable()) {
        if (IMessageLines *lines = VMenu->messageLines())
            Show_Counter(lines->Get_MessageCurrentNum(), lines->Get_MessageMaxNum());
    }
    if (!VMenu->IsMenuFixed())
        readingViewLayout();
    if (!isVisible())
        show();
    if (m_maximizeTicks > 0 && isVisible() && --m_maximizeTicks == 0)
        fillScreenWhenNotMaximized();
    focusTracking();
    Check_ReadConv();
    Timer_Read.start();
}

void MainForm::exitSequence()
{
    m_ending = true;
    Timer_Read.stop();
    Timer_Terminate.stop();
    if (m_appColor)
        m_appColor->End_();
    m_formstate.Save();
    SetEnable_Hook(false);
    if (VMenu && VMenu->IsShutdown())
        PowerOff::reportOutcome(PowerOff::wsPoweroff(-1));
    ProgramEnd::atOnce(0);
}

void MainForm::endAtOnce()
{
    m_keys.endAtOnce();
}

void MainForm::endSoonAnyway()
{
    // The main loop ticks every 50 ms; a loop held up by a dialog, a message box or an operation
    // gets this long.
    constexpr int kLoopHeldMs = 500;
    QTimer::singleShot(kLoopHeldMs, this, [this] {
        if (!m_ending)
            exitSequence();
    });
}

void MainForm::Timer_Terminate_Timer()
{
    // The farewell was not done within its time: end now, but with everything the ordinary end does.
    Timer_Terminate.stop();
    if (!m_ending)
        exitSequence();
}

bool MainForm::inReadingView() const
{
    return VMenu && (VMenu->Get_MenuNo() == VoiceMenu::ReadingView || VMenu->IsHelpReading());
}

void MainForm::readingViewLayout()
{
    const bool view = inReadingView();
    const bool markByColour = CSettings::instance().Get_(SettingsIndex::CursorLine) == QLatin1String("1");
    if (view && !m_reading_view) {
        const int height = List_Select->y() + List_Select->height() - Text_Msg->y();
        if (height >= 0)
            Text_Msg->resize(Text_Msg->width(), height);
        if (markByColour && m_appColor) {
            m_saved_cursor_back = m_appColor->Get_CurrentColor(4);
            const qint32 textBack = m_appColor->Get_CurrentColor(2);
            if (textBack != m_appColor->Get_CurrentColor(3))
                m_appColor->Set_HighLightColor(3, -1, textBack);
        }
        QTextCursor cursor = Text_Msg->textCursor();
        cursor.setPosition(0);
        Text_Msg->setTextCursor(cursor);
        m_reading_view = true;
    } else if (!view && m_reading_view) {
        if (markByColour && m_appColor)
            m_appColor->Set_HighLightColor(3, m_appColor->Get_CurrentColor(3), m_saved_cursor_back);
        selectListEntry(VMenu->Get_Index());
        m_reading_view = false;
        placeMessageAndList();
    }
}

void MainForm::focusTracking()
{
    GlobalState &g = GlobalState::instance();
    g.MuteSpeech = false;
    QWidget *front = QApplication::activeWindow();
    // A dialog that has just closed leaves no window in front until its opener takes the window back
    // (Close_Dlg comes once the dialog's own loop has ended); that moment is no other program.
    if (m_dlg_open && !front && !dialogInFront())
        return;
    // The window system brings a dialog to the front a moment after it opens, and the window back a
    // moment after it closes; meanwhile no window, or the closing dialog itself, may be in front.
    if (m_dlg_return_ticks > 0 && (!front || (front != this && !m_dlg_open))) {
        --m_dlg_return_ticks;
        return;
    }
    // Inside an open dialog, a window of the program that closes (a dialog's help viewer) hands the
    // front to the one under it, with a moment of no window in front between them. Another program
    // taking the front leaves the window that was in front open.
    const bool frontClosed = !m_last_front || !m_last_front->isVisible();
    if (!front && m_dlg_open && m_focus_state == FocusState::Dialog && frontClosed &&
        m_handover_ticks < kHandoverTicks) {
        ++m_handover_ticks;
        return;
    }
    if (front) {
        m_handover_ticks = 0;
        m_last_front = front;
    }
    if (front == this || (front && m_dlg_open))
        m_dlg_return_ticks = 0;
    FocusState now = FocusState::Other;
    if (front == this)
        now = FocusState::Main;
    else if (front && m_dlg_open)
        now = FocusState::Dialog;
    // A second start brought the program to the front and said so already; the window system may
    // grant the activation a few ticks later, which is no leaving and no second coming back.
    if (m_frontAskedAt >= 0) {
        if (now == FocusState::Other && Clock::elapsedMs() - m_frontAskedAt < kFrontGraceMs)
            now = m_focus_state;
        else
            m_frontAskedAt = -1;
    }

    if (m_first_setting) {
        // The first-run windows and the help viewer over them are the program's own and speak for
        // themselves; only another program in front keeps them quiet.
        if (!front)
            g.MuteSpeech = true;
        return;
    }

    if (now != FocusState::Main && VMenu->IsAllRead())
        VMenu->Stop_AllRead(true);
    // Unforced speech is dropped while another program, or a window shown without Open_Dlg, is in front.
    if (now == FocusState::Other)
        g.MuteSpeech = true;

    if (now == FocusState::Other && m_focus_state != FocusState::Other) {
        VMenu->Stop_Read();
    } else if (now != FocusState::Other && m_focus_state == FocusState::Other) {
        const QString text = returnText(front);
        if (!text.isEmpty())
            GlobalDef::Speak(text, false, 0);
    }
    m_focus_state = now;
}

QString MainForm::returnText(const QWidget *front) const
{
    const QString back = CStringTable::instance().Get_(1) + QLatin1Char(',');
    if (front == this)
        return back + CMenuData::instance().Get_MenuName(VMenu->Get_MenuNo()) + QStringLiteral("メニュー");
    const QString title = front ? front->windowTitle() : QString();
    return title.isEmpty() ? QString() : back + title;
}

void MainForm::comeToFront()
{
    if (!m_loaded || m_ending || !VMenu)
        return;
    QWidget *front = m_dlg_open ? dialogInFront() : nullptr;
    if (!front)
        front = this;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    front->raise();
    front->activateWindow();
    // Before the first activation the greeting, still to come, says enough.
    if (!m_first_done)
        return;
    GlobalState::instance().MuteSpeech = false;
    const QString text = returnText(front);
    if (!text.isEmpty())
        GlobalDef::Speak(text, false, 0);
    m_focus_state = front == this ? FocusState::Main : FocusState::Dialog;
    m_frontAskedAt = Clock::elapsedMs();
}

void MainForm::Check_ReadConv()
{
    if (++m_tick < kReadConvTicks)
        return;
    m_tick = 0;
    if (m_readconv && m_readconv->reloadIfChanged())
        GlobalDef::Speak(CStringTable::instance().Get_(15), true, 0);
}

void MainForm::Show_Counter(qint32 current, qint32 total)
{
    showNumber(DigitalD_Read, current);
    showNumber(DigitalD_Total, total);
    const bool reading = VMenu && VMenu->IsReadable();
    const CStringTable &captions = CStringTable::instance();
    const QString sel = captions.Get_(reading ? 10 : 8);
    const QString all = captions.Get_(reading ? 11 : 9);
    if (Label_Sel->text() != sel || Label_Total->text() != all) {
        Label_Sel->setText(sel);
        Label_Total->setText(all);
        placeTopStrip();
    }
}

void MainForm::DirectSS1_AudioStart(qint32 hi, qint32 lo)
{
    Q_UNUSED(hi)
    Q_UNUSED(lo)
    GlobalState::instance().m_SpeechDone = false;
    if (VMenu && VMenu->Get_MenuNo() == VoiceMenu::ReadingView) {
        if (IMessageLines *lines = VMenu->messageLines()) {
            qint32 start = 0;
            qint32 length = 0;
            qint32 idx = -1;
            lines->Get_OrgMessagePos(start, length, idx);
            selectMessageRange(start, length);
        }
    } else if (VMenu) {
        setMessageText(QLatin1Char(' ') + shownOnALine(VMenu->Get_Text()));
    }
    speakIndicator(true);
}

void MainForm::DirectSS1_AudioStop(qint32 hi, qint32 lo)
{
    Q_UNUSED(hi)
    Q_UNUSED(lo)
    GlobalState &g = GlobalState::instance();
    g.m_SpeechDone = true;
    speakIndicator(false);
    if (VMenu)
        VMenu->Stop_HelpRead();
    g.m_block_speak = false;
    GlobalDef::Speak_NextPitchPart();
}

void MainForm::Timer_AllRead_Timer()
{
    if (VMenu && !VMenu->IsMenuFixed() && !VMenu->IsReading() && GlobalState::instance().m_SpeechDone) {
        const DownloadCancel::KeyWork work;
        VMenu->Next_AllRead();
    }
}

void MainForm::Timer_SRV_Block_Timer()
{
    if (!GlobalState::instance().m_SpeechDone && m_options.blockScreenReaders)
        m_options.blockScreenReaders();
}

void MainForm::Open_Dlg()
{
    m_dlg_open = true;
    m_dlg_return_ticks = kDialogReturnTicks;
    if (VMenu)
        VMenu->Stop_Read();
    SetEnable_Hook(false);
    // The dialog takes the keys from here on, those typed before it comes to the front too: they wait
    // for its hook, behind the keys the window held for later that were typed after the one opening it.
    mKeyboardHook::holdForNextHook();
    m_keys.handOverToDialog();
}

void MainForm::Close_Dlg()
{
    SetEnable_Hook(true);
    m_dlg_open = false;
    takeFrontBack();
}

QWidget *MainForm::dialogInFront()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return TalkingDialog::frontmost();
}

void MainForm::takeFrontBack()
{
    m_dlg_return_ticks = kDialogReturnTicks;
    // The user was in the dialog, so the window takes the front back at once: without a window
    // manager, or on a slow one, nothing else may give it back before the grace above runs out, and
    // the coming back would be announced as a return from another program.
    if (isVisible() && !m_ending) {
        raise();
        activateWindow();
    }
}
