#include "frame/MainForm.h"

#include <QEvent>

MainForm::MainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(640, 480);

    // The focus rests on a widget that does nothing with keys: the program acts on every key through
    // the hook, and no control may type into itself or move the focus meanwhile.
    auto *focusHolder = new QWidget(this);
    focusHolder->setObjectName(QStringLiteral("FocusHolder"));
    focusHolder->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(focusHolder);
    focusHolder->setFocus();
}

void MainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        SetEnable_Hook(isActiveWindow());
    QMainWindow::changeEvent(event);
}
