#pragma once

#include <QEvent>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class KeyboardHookEvent;
class QKeyEvent;
class QWidget;

// The program's keyboard hook: one at a time, installed for the window that handles the keys. Like a
// hook on the user-interface thread it sees every key of every window of the program before any
// control or shortcut does, as virtual-key codes (0 for a key that has none, such as a typed kanji);
// auto-repeat arrives as further key-downs without releases.
//
// Keys reach the place they were typed for at any pace. A key addressed to a window under the one
// that hooks the keyboard (typed for a dialog before it took the focus) goes to the hooking window.
// While a window hands the keyboard to one about to come (holdForNextHook), every key waits, in the
// order typed, and the next window that hooks the keyboard receives them as if typed into it, before
// any key typed later.
namespace mKeyboardHook {

// A key event as the program received it, kept to be delivered again later.
struct KeyRecord {
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat = false;
    quint32 scanCode = 0;
    quint32 virtualKey = 0;
    quint32 nativeModifiers = 0;

    // `event` as a press or a release (a shortcut probe is recorded as its press).
    static KeyRecord of(const QKeyEvent &event);
};

// Removes any hook, then hooks the keyboard for `hWnd` and hands out the new event object; none (and
// no hook) when there is no window. `no_chain` marks the hook that passes keys on to no other hook;
// the program installs no other key filter, so both kinds deliver keys alike. Keys that wait for a
// hook are delivered to `hWnd` once the events run again after this call.
std::shared_ptr<KeyboardHookEvent> Set_KeyboardHook(QWidget *hWnd, bool no_chain);
// Removes the hook. A window keeps the object it was given until it drops it; that object stays silent.
void Release_KeyboardHook();

// The current event object, none without a hook; the window it was installed for.
std::shared_ptr<KeyboardHookEvent> currentEvent();
QWidget *hookWindow();
bool isChaining();
// Whether the current hook was installed while keys waited for it (the keyboard was handed to it).
bool wasHandedOver();

// Whether a key (Shift 16, Ctrl 17 or Alt 18) is held now: during a hooked key event as that event
// says, otherwise as the platform last reported.
bool isKeyHeld(qint32 vk);
// The key event being handed to the hook now, as received; nothing outside a hook's call.
std::optional<KeyRecord> deliveringKey();
// Ctrl+Shift+Q, the end without a farewell: it never waits.
bool isEndAtOnceKey(qint32 KeyCode, Qt::KeyboardModifiers modifiers);

// The window that has the keyboard hands it to a window about to come (a dialog opening, or closing
// back to the window under it): from now on every key of the program waits for the next window that
// hooks the keyboard. Keys to a modal message box and Ctrl+Shift+Q are not held.
void holdForNextHook();
// Keys a window received that belong to the next window that hooks the keyboard (pressed while a
// dialog closes, or held behind a wait whose key opened a dialog), after the keys already waiting.
void passOn(const QList<KeyRecord> &keys);
// Keys waiting for a hook, oldest first.
QList<KeyRecord> waitingKeys();

} // namespace mKeyboardHook
