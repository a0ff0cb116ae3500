#include "core/mKeyboardHook.h"

#include "core/KeyboardHookEvent.h"
#include "core/KeyboardHookFilter.h"
#include "core/VirtualKey.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

KeyboardHookState &keyboardHookState()
{
    static KeyboardHookState s;
    return s;
}

namespace mKeyboardHook {

namespace {

KeyboardHookFilter *filter()
{
    static QPointer<KeyboardHookFilter> f;
    if (!f && qApp)
        f = new KeyboardHookFilter(qApp);
    return f;
}

// The filter is in place while a hook is, or while keys wait for one.
void placeFilter()
{
    KeyboardHookState &s = keyboardHookState();
    const bool wanted = s.event || s.holding || !s.waiting.isEmpty();
    if (wanted == s.installed || !qApp || !filter())
        return;
    if (wanted)
        qApp->installEventFilter(filter());
    else
        qApp->removeEventFilter(filter());
    s.installed = wanted;
}

void scheduleDelivery()
{
    // Not from inside the call that hooks the keyboard: the window is still in the middle of what it
    // does (the voice menu after a dialog, a dialog coming to the front), and the keys come after that.
    if (KeyboardHookFilter *f = filter(); f && !keyboardHookState().waiting.isEmpty())
        QMetaObject::invokeMethod(f, [f] { f->deliverWaiting(); }, Qt::QueuedConnection);
}

} // namespace

std::shared_ptr<KeyboardHookEvent> Set_KeyboardHook(QWidget *hWnd, bool no_chain)
{
    KeyboardHookState &s = keyboardHookState();
    const bool handedOver = s.holding;
    s.event.reset();
    s.window = nullptr;
    s.holding = false;
    s.handedOver = false;
    if (!hWnd || !qApp) {
        placeFilter();
        return {};
    }
    s.noChain = no_chain;
    s.event = std::make_shared<KeyboardHookEvent>();
    s.window = hWnd;
    s.handedOver = handedOver;
    // Put in front of every other filter, as a hook set last runs first.
    if (s.installed && filter()) {
        qApp->removeEventFilter(filter());
        s.installed = false;
    }
    placeFilter();
    scheduleDelivery();
    return s.event;
}

void Release_KeyboardHook()
{
    KeyboardHookState &s = keyboardHookState();
    s.event.reset();
    s.window = nullptr;
    s.handedOver = false;
    placeFilter();
}

void holdForNextHook()
{
    keyboardHookState().holding = true;
    placeFilter();
}

void passOn(const QList<KeyRecord> &keys)
{
    if (keys.isEmpty())
        return;
    // For the next hook, never the one in place: a closing dialog still has its hook.
    keyboardHookState().waiting.append(keys);
    placeFilter();
}

QList<KeyRecord> waitingKeys()
{
    return keyboardHookState().waiting;
}

std::shared_ptr<KeyboardHookEvent> currentEvent()
{
    return keyboardHookState().event;
}

QWidget *hookWindow()
{
    return keyboardHookState().window;
}

bool isChaining()
{
    return keyboardHookState().event && !keyboardHookState().noChain;
}

bool wasHandedOver()
{
    return keyboardHookState().handedOver;
}

std::optional<KeyRecord> deliveringKey()
{
    KeyboardHookFilter *f = filter();
    return f ? f->deliveringKey() : std::nullopt;
}

bool isEndAtOnceKey(qint32 KeyCode, Qt::KeyboardModifiers modifiers)
{
    return KeyCode == 'Q' && (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                                 (Qt::ControlModifier | Qt::ShiftModifier);
}

bool isKeyHeld(qint32 vk)
{
    Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    if (KeyboardHookFilter *f = filter()) {
        if (const auto delivering = f->deliveringModifiers())
            modifiers = *delivering;
    }
    switch (vk) {
    case VirtualKey::Shift:
        return modifiers & Qt::ShiftModifier;
    case VirtualKey::Control:
        return modifiers & Qt::ControlModifier;
    case VirtualKey::Menu:
        return modifiers & Qt::AltModifier;
    default:
        return false;
    }
}

} // namespace mKeyboardHook
