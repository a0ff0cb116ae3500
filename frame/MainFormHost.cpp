// What the voice menu asks of the main window beyond its views: its timers, the progress bar, the
// caption, a turn for pending events and the fatal message.
#include "frame/MainForm.h"

#include "core/CSettings.h"
#include "frame/GlobalDef.h"
#include "frame/ProgramEnd.h"
#include "platform/EventYield.h"

#include <QLabel>
#include <QMessageBox>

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
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Tolvane"), text, QMessageBox::Ok, this);
    box.exec();
    ProgramEnd::atOnce(EXIT_FAILURE);
}

void MainForm::Set_WindowState()
{
    constexpr int kMaximized = 22;
    if (CSettings::instance().Get_(kMaximized) == QLatin1String("1"))
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}
