#include "core/mKeyboardHook.h"

#include "core/KeyboardHookEvent.h"
#include "core/KeyboardHookFilter.h"
#include "core/VirtualKey.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace mKeyboardHook {

namespace {

struct HookState {
    QPointer<KeyboardHookFilter> filter;
    std::shared_ptr<KeyboardHookEvent> event;
    bool noChain = false;
    bool installed = false;
    // Keys passed on by a window that no longer takes them, oldest first.
    QList<KeyboardHookFilter::Recorded> passedOn;
};

HookState &state()
{
    static HookState s;
    return s;
}

// Hands the keys passed on to the hook in place now, oldest first. Should a handler take the hook
// away, the keys not handed yet wait for the next one.
void deliverPassedOn()
{
    HookState &s = state();
    while (!s.passedOn.isEmpty() && s.event && s.filter)
        s.filter->fireRecorded(s.passedOn.takeFirst());
}

} // namespace

std::shared_ptr<KeyboardHookEvent> Set_KeyboardHook(QWidget *hWnd, bool no_chain)
{
    Release_KeyboardHook();
    if (!hWnd || !qApp)
        return {};
    HookState &s = state();
    if (!s.filter)
        s.filter = new KeyboardHookFilter(qApp);
    qApp->installEventFilter(s.filter);
    s.installed = true;
    s.noChain = no_chain;
    s.event = std::make_shared<KeyboardHookEvent>();
    // Not from inside this call: the window that hooks the keyboard is still in the middle of what
    // it does (the voice menu after a dialog), and the keys come after that.
    if (!s.passedOn.isEmpty())
        QMetaObject::invokeMethod(s.filter, &deliverPassedOn, Qt::QueuedConnection);
    return s.event;
}

void passOn(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt)
{
    HookState &s = state();
    std::optional<Qt::KeyboardModifiers> modifiers;
    if (s.filter)
        modifiers = s.filter->deliveringModifiers();
    s.passedOn.append(
        {KeyCode, KeyDown, Extension, Alt, modifiers.value_or(QGuiApplication::queryKeyboardModifiers())});
}

void Release_KeyboardHook()
{
    HookState &s = state();
    if (!s.installed)
        return;
    if (s.filter && qApp)
        qApp->removeEventFilter(s.filter);
    s.installed = false;
    s.event.reset();
}

std::shared_ptr<KeyboardHookEvent> currentEvent()
{
    return state().event;
}

bool isChaining()
{
    return state().installed && !state().noChain;
}

bool isKeyHeld(qint32 vk)
{
    const HookState &s = state();
    Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    if (s.filter) {
        if (const auto delivering = s.filter->deliveringModifiers())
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
