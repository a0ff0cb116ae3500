#pragma once

#include <QMainWindow>

// The program's main window.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
};
