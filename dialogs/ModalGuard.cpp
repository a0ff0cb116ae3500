#include "dialogs/ModalGuard.h"

#include "dialogs/TalkingDialog.h"

#include <QApplication>
#include <QList>
#include <QWindow>

namespace {

QList<ModalGuard *> &guards()
{
    static QList<ModalGuard *> g;
    return g;
}

// A QWindow is mapped to the top-level widget that owns it. Any other object gives null, which
// isUnder treats as not under, so its events pass.
QWidget *windowOf(QObject *obj)
{
    if (obj->isWidgetType())
        return static_cast<QWidget *>(obj)->window();
    if (obj->isWindowType()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == obj)
                return w;
        }
    }
    return nullptr;
}

} // namespace

ModalGuard::ModalGuard(TalkingDialog *dialog) : m_dialog(dialog)
{
    guards().append(this);
    qApp->installEventFilter(this);
}

ModalGuard::~ModalGuard()
{
    qApp->removeEventFilter(this);
    guards().removeAll(this);
}

// Scans from the newest guard down, skipping any whose dialog is gone or hidden.
TalkingDialog *ModalGuard::frontmost()
{
    for (qsizetype i = guards().size() - 1; i >= 0; --i) {
        if (TalkingDialog *d = guards().at(i)->m_dialog; d && d->isVisible())
            return d;
    }
    return nullptr;
}

bool ModalGuard::isUnder(const QWidget *window) const
{
    if (!window || !m_dialog || window == m_dialog)
        return false;
    if (window->isModal())
        return false;
    // Climbs the chain of owning windows. A window whose chain reaches the dialog, such as a box
    // opened from it, is over it and stays usable.
    for (const QWidget *p = window->parentWidget(); p; p = p->window()->parentWidget()) {
        if (p->window() == m_dialog)
            return false;
    }
    return true;
}

bool ModalGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog in front guards; those under it are guarded by it too.
    if (guards().isEmpty() || guards().last() != this || !m_dialog || !m_dialog->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // Returning true consumes the mouse event, so the window under the dialog never sees it.
        return isUnder(windowOf(watched));
    case QEvent::Close:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && isUnder(windowOf(watched))) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && isUnder(windowOf(watched))) {
            // After the activation has been handled: the window system is still giving the front away.
            QMetaObject::invokeMethod(
                m_dialog,
                [dialog = m_dialog] {
                    // The QPointer copy turns null if the dialog is deleted before the queued call
                    // runs, and an unloaded dialog is not brought forward again.
                    if (dialog && dialog->isVisible() && !dialog->isUnloaded()) {
                        dialog->raise();
                        dialog->activateWindow();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}
