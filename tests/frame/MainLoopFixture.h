#pragma once

#include "MainFormFixture.h"
#include "core/ProgramKey.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QSettings>
#include <QTest>
#include <QWidget>

// The main window's loop: its timers stepped by hand, keys clicked into its window, and other
// windows brought to the front.
class MainLoop : public MainFormFixture
{
protected:
    int readSteps() const { return int(menu->calls.count(QStringLiteral("Read_Message"))); }
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            form->Timer_Read_Timer();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }
    void activate(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The platform may still count the window as active after leaveProgram().
        QApplication::setActiveWindow(&window);
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }
    bool placementSaved() const
    {
        return ProgramKey::open(QStringLiteral("tolvane"))
            ->contains(QStringLiteral("FormLocation/MainForm/WindowState"));
    }
    // Another program comes to the front: no window of this one is active.
    static void leaveProgram() { QApplication::setActiveWindow(nullptr); }
    QColor highlight() const { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }
};
