#pragma once

#include <QtGlobal>

#include <memory>

class KeyboardHookEvent;
class QWidget;

// The program's keyboard hook: one at a time, installed for the window that handles the keys. Like a
// hook on the user-interface thread it sees every key of every window of the program before any
// control or shortcut does, as virtual-key codes; auto-repeat arrives as further key-downs without
// releases.
namespace mKeyboardHook {

// Removes any hook, then hooks the keyboard for `hWnd` and hands out the new event object; none (and
// no hook) when there is no window. `no_chain` marks the hook that passes keys on to no other hook;
// the program installs no other key filter, so both kinds deliver keys alike.
std::shared_ptr<KeyboardHookEvent> Set_KeyboardHook(QWidget *hWnd, bool no_chain);
// Removes the hook. A window keeps the object it was given until it drops it; that object stays silent.
void Release_KeyboardHook();

// The current event object, none without a hook.
std::shared_ptr<KeyboardHookEvent> currentEvent();
bool isChaining();

// Whether a key (Shift 16, Ctrl 17 or Alt 18) is held now: during a hooked key event as that event
// says, otherwise as the platform last reported.
bool isKeyHeld(qint32 vk);

// Called by a hook's handler for a key its window no longer takes (a dialog that is closing): the
// key, with the modifiers of the event being handled, goes to the next window that hooks the
// keyboard, after the keys passed on before it, once the events run again after that window's hook
// is in place. So a key pressed while a dialog closes is acted on by the window below, in order.
void passOn(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt);

} // namespace mKeyboardHook
