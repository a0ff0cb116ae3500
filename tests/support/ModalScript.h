#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QDialog;

// Runs a test's steps inside modal dialogs, whose exec() does not return to the test until they close.
// Each step runs once a dialog comes to the front (its first showing, or a return to it from a dialog
// over it), in the order given, with that dialog. A step that leaves its dialog open with no step
// left fails the test, and every modal dialog is closed after a generous wait so that the test ends.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog &dialog)>;

    ModalScript();
    ~ModalScript() override;

    void then(Step step);
    // How long a dialog may stay open after the last step (a dialog driven from outside needs longer).
    void setGiveUpMs(int ms) { m_watchdog.setInterval(ms); }
    int stepsLeft() const { return int(m_steps.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runNext(QPointer<QDialog> dialog);
    void giveUp();

    QList<Step> m_steps;
    bool m_queued = false;
    QTimer m_watchdog;
};
