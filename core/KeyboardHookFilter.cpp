#include "core/KeyboardHookFilter.h"

#include "core/KeyboardHookEvent.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The shortcut probe goes first to the focus object of the window, then up through its parents.
bool isFocusObject(QObject *obj)
{
    QWindow *window = nullptr;
    if (obj->isWindowType())
        window = static_cast<QWindow *>(obj);
    else if (obj->isWidgetType())
        window = static_cast<QWidget *>(obj)->window()->windowHandle();
    return window && window->focusObject() == obj;
}

} // namespace

bool KeyboardHookFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isFocusObject(watched)) {
            // The same probe on its way to the parents: the hook has answered already.
            if (isPending(*key) && m_pending.cancel) {
                key->accept();
                return true;
            }
            return false;
        }
        const bool cancel = fire(*key, true);
        m_pending = {true, key->key(), key->modifiers(), cancel};
        if (cancel) {
            // Accepting the probe keeps any shortcut from taking the key; the press that follows is
            // then swallowed at the window.
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        if (!watched->isWindowType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (isPending(*key)) {
            m_pending.valid = false;
            return m_pending.cancel;
        }
        m_pending.valid = false;
        return fire(*key, true);
    }
    case QEvent::KeyRelease: {
        if (!watched->isWindowType())
            return false;
        m_pending.valid = false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Some platforms send a release before every auto-repeated press; a held key is one key-down
        // after another, as the program expects.
        if (key->isAutoRepeat())
            return false;
        return fire(*key, false);
    }
    default:
        return false;
    }
}

bool KeyboardHookFilter::isPending(const QKeyEvent &event) const
{
    return m_pending.valid && m_pending.key == event.key() && m_pending.modifiers == event.modifiers();
}

bool KeyboardHookFilter::fire(const QKeyEvent &event, bool down)
{
    const VirtualKey::Mapped mapped = VirtualKey::fromEvent(event);
    if (mapped.code == 0)
        return false;
    return fireRecorded(
        {mapped.code, down, mapped.extended, bool(event.modifiers() & Qt::AltModifier), event.modifiers()});
}

bool KeyboardHookFilter::fireRecorded(const Recorded &key)
{
    // Held here, so a handler that drops the hook cannot delete the object it runs in.
    const std::shared_ptr<KeyboardHookEvent> hook = mKeyboardHook::currentEvent();
    if (!hook)
        return false;
    const std::optional<Qt::KeyboardModifiers> outer = m_delivering;
    m_delivering = key.modifiers;
    const bool cancel = hook->FireGetMessage(key.code, key.down, key.extension, key.alt);
    m_delivering = outer;
    return cancel;
}
