#pragma once

#include "core/mKeyboardHook.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class KeyboardHookEvent;
class QKeyEvent;
class QWidget;
class QWindow;

// What the hook and the keys waiting for one are now: kept by mKeyboardHook, read by the filter.
struct KeyboardHookState {
    std::shared_ptr<KeyboardHookEvent> event;
    QPointer<QWidget> window;
    bool noChain = false;
    // The filter is in place: for a hook, or to hold keys for the next one.
    bool installed = false;
    bool holding = false;
    bool handedOver = false;
    // Keys waiting for the next hook, oldest first.
    QList<mKeyboardHook::KeyRecord> waiting;
};
KeyboardHookState &keyboardHookState();

// The application-wide event filter behind mKeyboardHook. Qt shows one key press several times (as a
// shortcut probe to the focused control and its parents, then at the window, then at the focused control
// and its parents); the hook fires once per press, at the first of these, so it runs before any shortcut
// and any control, and a cancelled press reaches neither. While keys wait for a hook it keeps them, and
// a key addressed to a window under the hooking one goes to the hooking one.
class KeyboardHookFilter : public QObject
{
public:
    using QObject::QObject;

    // The modifiers and the whole key event being handed to the hook, if one is.
    std::optional<Qt::KeyboardModifiers> deliveringModifiers() const;
    const std::optional<mKeyboardHook::KeyRecord> &deliveringKey() const { return m_deliveringKey; }
    // Hands the waiting keys to the hooking window, oldest first, for as long as it keeps the hook.
    void deliverWaiting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Route { Hook, Hold, Redirect, Pass };
    // Where a key event addressed to `watched` goes.
    Route routeOf(QObject *watched, const QKeyEvent &event) const;
    bool fire(const QKeyEvent &event, bool down);
    bool isPending(const QKeyEvent &event) const;
    // Sends `key` to `window` as a typed key would come, through this filter and on to the control.
    void send(const mKeyboardHook::KeyRecord &key, QWindow *window);

    // The press already handed to the hook at its shortcut probe, and whether the hook cancelled it.
    struct Pending {
        bool valid = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool cancel = false;
    };
    Pending m_pending;
    std::optional<mKeyboardHook::KeyRecord> m_deliveringKey;
    // The kept key being sent now: it goes its way, not back into the queue.
    const QKeyEvent *m_sending = nullptr;
};
