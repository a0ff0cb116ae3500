#pragma once

#include "frame/KeyDispatch.h"

#include <QMainWindow>

// The program's main window.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);

    // The window's keys and the state they share with its timers.
    KeyDispatch &keys() { return m_keys; }
    // Keys reach the program through the hook while the window is active.
    void SetEnable_Hook(bool enable) { m_keys.SetEnable_Hook(enable); }

protected:
    void changeEvent(QEvent *event) override;

private:
    KeyDispatch m_keys{this};
};
