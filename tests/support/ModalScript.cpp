/*
 * Steps a test through modal dialogs from an application-wide event filter: each time a dialog
 * window is activated while steps remain, the next step is queued and then run on that dialog.
 * Once the last step has run and a dialog is still open, a single-shot watchdog starts; when it
 * fires, it fails the test and rejects every visible dialog, so that each exec() returns.
 */
#include "support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Only a dialog left open by a broken step waits this long.
constexpr int kGiveUpMs = 20000;

bool anyDialogOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

ModalScript::ModalScript()
{
    qApp->installEventFilter(this);
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(kGiveUpMs);
    connect(&m_watchdog, &QTimer::timeout, this, &ModalScript::giveUp);
}

ModalScript::~ModalScript()
{
    qApp->removeEventFilter(this);
    EXPECT_EQ(stepsLeft(), 0) << "steps left for dialogs that never came to the front";
}

void ModalScript::then(Step step)
{
    m_steps.append(std::move(step));
}

bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    // m_queued keeps a second activation from queuing another step before the first queued one has
    // run.
    if (event->type() == QEvent::WindowActivate && !m_steps.isEmpty() && !m_queued) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            m_queued = true;
            m_watchdog.stop();
            // After the activation has been handled, as a user's key would come.
            QMetaObject::invokeMethod(
                this, [this, guard = QPointer<QDialog>(dialog)] { runNext(guard); }, Qt::QueuedConnection);
        }
    }
    return false;
}

void ModalScript::runNext(QPointer<QDialog> dialog)
{
    m_queued = false;
    // The dialog may have closed, or been deleted, before the queued call runs; QPointer is then
    // null and the step stays for the next dialog.
    if (!dialog || !dialog->isVisible() || m_steps.isEmpty())
        return;
    const Step step = m_steps.takeFirst();
    step(*dialog);
    // The watchdog runs only when no step is left and a dialog is still showing; any new
    // activation stops it.
    if (m_steps.isEmpty() && anyDialogOpen())
        m_watchdog.start();
}

void ModalScript::giveUp()
{
    ADD_FAILURE() << "a dialog was left open with no step to close it";
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
}
