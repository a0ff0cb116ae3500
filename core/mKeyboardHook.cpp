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
};

HookState &state()
{
    static HookState s;
    return s;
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
    return s.event;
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
