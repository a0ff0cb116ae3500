#include "core/KeyboardHookFilter.h"

#include "core/KeyboardHookEvent.h"
#include "core/VirtualKey.h"

#include <QApplication>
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

// The top-level widget a key event addressed to `obj` is for; null for a window of no widget.
QWidget *windowWidgetOf(QObject *obj)
{
    if (obj->isWidgetType())
        return static_cast<QWidget *>(obj)->window();
    if (!obj->isWindowType())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == obj)
            return w;
    }
    return nullptr;
}

// A modal box (a message, the welcome box) takes its own keys: they are never held or sent on.
bool isForModalBox(const QWidget *window)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || !window)
        return false;
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w->windowHandle() == modal)
            return true;
    }
    return false;
}

// `window` lies under the hooking window: the one it was opened over, or one under that.
bool isUnder(const QWidget *window, const QWidget *hooking)
{
    if (!window || !hooking || window == hooking->window())
        return false;
    for (const QWidget *p = hooking->window()->parentWidget(); p; p = p->window()->parentWidget()) {
        if (p->window() == window)
            return true;
    }
    return false;
}

} // namespace

mKeyboardHook::KeyRecord mKeyboardHook::KeyRecord::of(const QKeyEvent &event)
{
    KeyRecord r;
    r.type = event.type() == QEvent::KeyRelease ? QEvent::KeyRelease : QEvent::KeyPress;
    r.key = event.key();
    r.modifiers = event.modifiers();
    r.text = event.text();
    r.autoRepeat = event.isAutoRepeat();
    r.scanCode = event.nativeScanCode();
    r.virtualKey = event.nativeVirtualKey();
    r.nativeModifiers = event.nativeModifiers();
    return r;
}

std::optional<Qt::KeyboardModifiers> KeyboardHookFilter::deliveringModifiers() const
{
    if (!m_deliveringKey)
        return std::nullopt;
    return m_deliveringKey->modifiers;
}

KeyboardHookFilter::Route KeyboardHookFilter::routeOf(QObject *watched, const QKeyEvent &event) const
{
    if (&event == m_sending)
        return Route::Hook;
    const KeyboardHookState &s = keyboardHookState();
    const QWidget *window = windowWidgetOf(watched);
    if (isForModalBox(window))
        return Route::Hook;
    if (mKeyboardHook::isEndAtOnceKey(VirtualKey::fromEvent(event).code, event.modifiers()))
        return s.event ? Route::Hook : Route::Pass;
    // Keys that came before must go first: a key waits while any waits for a hook to come.
    if (s.holding || !s.waiting.isEmpty())
        return Route::Hold;
    if (s.event && s.window && s.window->isVisible() && isUnder(window, s.window))
        return Route::Redirect;
    return Route::Hook;
}

bool KeyboardHookFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool isKey = type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // A key typed after keys that wait for the hook in place comes after them: they go first. Not
    // while one is being sent: its way on to the control (a copy of it) is no new key.
    if (isKey && !m_sending && !keyboardHookState().holding && !keyboardHookState().waiting.isEmpty())
        deliverWaiting();
    switch (type) {
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Route route = routeOf(watched, *key);
        if (route == Route::Pass)
            return false;
        if (route != Route::Hook) {
            // The press itself is kept, or sent on, where it reaches the window.
            key->accept();
            return true;
        }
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
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!watched->isWindowType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        // A kept key sent on now goes to the hook as it is; the press whose probe the hook answered,
        // still to come at its window, stays pending.
        if (key == m_sending)
            return fire(*key, press);
        // A press handed to the hook at its shortcut probe has been dealt with, wherever keys go now
        // (its handler may have closed the window, or handed the keyboard on).
        if (press && isPending(*key)) {
            m_pending.valid = false;
            return m_pending.cancel;
        }
        // Some platforms send a release before every auto-repeated press; a held key is one key-down
        // after another, as the program expects.
        const bool repeatRelease = !press && key->isAutoRepeat();
        switch (routeOf(watched, *key)) {
        case Route::Pass:
            return false;
        case Route::Hold:
            m_pending.valid = false;
            if (!repeatRelease)
                keyboardHookState().waiting.append(mKeyboardHook::KeyRecord::of(*key));
            return true;
        case Route::Redirect:
            m_pending.valid = false;
            if (!repeatRelease)
                send(mKeyboardHook::KeyRecord::of(*key), keyboardHookState().window->window()->windowHandle());
            return true;
        case Route::Hook:
            break;
        }
        m_pending.valid = false;
        if (repeatRelease)
            return false;
        return fire(*key, press);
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
    // Held here, so a handler that drops the hook cannot delete the object it runs in.
    const std::shared_ptr<KeyboardHookEvent> hook = mKeyboardHook::currentEvent();
    if (!hook)
        return false;
    const VirtualKey::Mapped mapped = VirtualKey::fromEvent(event);
    const std::optional<mKeyboardHook::KeyRecord> outer = m_deliveringKey;
    m_deliveringKey = mKeyboardHook::KeyRecord::of(event);
    if (!down)
        m_deliveringKey->type = QEvent::KeyRelease;
    const bool cancel =
        hook->FireGetMessage(mapped.code, down, mapped.extended, bool(event.modifiers() & Qt::AltModifier));
    m_deliveringKey = outer;
    return cancel;
}

void KeyboardHookFilter::send(const mKeyboardHook::KeyRecord &key, QWindow *window)
{
    if (!window)
        return;
    QKeyEvent event(key.type, key.key, key.modifiers, key.scanCode, key.virtualKey, key.nativeModifiers, key.text,
                    key.autoRepeat);
    const QKeyEvent *outer = m_sending;
    m_sending = &event;
    QCoreApplication::sendEvent(window, &event);
    m_sending = outer;
}

void KeyboardHookFilter::deliverWaiting()
{
    KeyboardHookState &s = keyboardHookState();
    // A key may open a window that takes the hook (a dialog): the keys after it are then that
    // window's, handed to it once its hook is in place.
    while (!s.waiting.isEmpty() && !s.holding && s.event) {
        QWindow *target = s.window && s.window->isVisible() ? s.window->window()->windowHandle() : nullptr;
        // A window that cannot take keys takes none: they would hold every key after them.
        if (!target) {
            s.waiting.clear();
            return;
        }
        send(s.waiting.takeFirst(), target);
    }
}
