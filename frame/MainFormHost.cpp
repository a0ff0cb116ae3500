// What the voice menu asks of the main window beyond its views: its timers, the progress bar, the
// caption, a turn for pending events, the fatal message, the window state and the colours.
#include "frame/MainForm.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"
#include "dialogs/IAppColor.h"
#include "dialogs/SpokenNotice.h"
#include "frame/FailureVoice.h"
#include "frame/GlobalDef.h"
#include "frame/ProgramEnd.h"
#include "platform/EventYield.h"

#include <QLabel>
#include <QScreen>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstdlib>

void MainForm::setTimerEnabled(MenuTimer timer, bool enabled)
{
    ClockTimer *chosen = nullptr;
    switch (timer) {
    case MenuTimer::AllRead:
        chosen = &Timer_AllRead;
        break;
    case MenuTimer::Terminate:
        chosen = &Timer_Terminate;
        break;
    case MenuTimer::SrvBlock:
        chosen = &Timer_SRV_Block;
        break;
    }
    if (enabled)
        chosen->start();
    else
        chosen->stop();
}

void MainForm::setProgressBarWidth(int width)
{
    Label_ProgBar->resize(qMax(width, 0), Label_ProgBar->height());
}

void MainForm::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void MainForm::setProgressMute(bool mute)
{
    GlobalDef::ProgressMute = mute;
}

void MainForm::yieldToEvents()
{
    ::yieldToEvents();
}

void MainForm::fatalMessage(const QString &text, MessageIcon icon)
{
    // The voice menu may fail before it chose a voice (its help file is no file).
    const FailureVoice voice(text);
    SpokenNotice::show(this, QStringLiteral("Tolvane"), text,
                       icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon);
    ProgramEnd::atOnce(EXIT_FAILURE);
}

void MainForm::Set_WindowState()
{
    const bool maximized = CSettings::instance().Get_(SettingsIndex::Maximized) == QLatin1String("1");
    setWindowState((windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized)) |
                   (maximized ? Qt::WindowMaximized : Qt::WindowNoState));
    // A window system without a window manager maximises nothing: the window then fills the screen
    // itself, once the window manager, if there is one, has had time to.
    m_maximizeTicks = maximized ? kMaximizeTicks : 0;
}

void MainForm::fillScreenWhenNotMaximized()
{
    if (!isVisible() || !isMaximized() || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.width() >= area.width() && frame.height() >= area.height())
        return;
    const QMargins border(geometry().left() - frame.left(), geometry().top() - frame.top(),
                          frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    // A window given a size by hand is no longer maximised to Qt: it is made so again, and the
    // setting is not changed meanwhile.
    m_fillingScreen = true;
    setGeometry(area.marginsRemoved(border));
    if (!isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    m_fillingScreen = false;
}

void MainForm::setViewColors(qint16 col_type, qint32 fore, qint32 back)
{
    if (!m_appColor)
        return;
    m_appColor->Set_ForeBackColor(Text_Msg, col_type, fore, back);
    m_appColor->Set_ForeBackColor(List_Select, col_type, fore, back);
}

void MainForm::setHighLightColor(qint16 col_type, qint32 fore, qint32 back)
{
    if (m_appColor)
        m_appColor->Set_HighLightColor(col_type, fore, back);
}

qint32 MainForm::currentColor(qint16 col_no) const
{
    return m_appColor ? m_appColor->Get_CurrentColor(col_no) : 0;
}

qint32 MainForm::stdColor(qint16 std_idx) const
{
    return m_appColor ? m_appColor->Get_StdColor(std_idx) : 0;
}
