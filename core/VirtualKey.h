#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

// Keys are handled inside the program as Windows virtual-key codes. This is the one place where Qt's
// key events become those codes (and back, for keys the program sends itself).
namespace VirtualKey {

// The codes the program names.
enum : qint32 {
    Back = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18, // Alt
    Pause = 19,
    Escape = 27,
    Space = 32,
    Prior = 33, // Page Up
    Next = 34,  // Page Down
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Key0 = 48,
    Key9 = 57,
    KeyA = 65,
    KeyZ = 90,
    Numpad0 = 96,
    Numpad9 = 105,
    Multiply = 106,
    Add = 107,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112,
    F24 = 135,
    OemComma = 188,
    OemPeriod = 190,
    Oem2 = 191, // "/"
};

struct Mapped {
    qint32 code = 0; // 0: the key has no virtual-key code
    bool extended = false;
};

// The virtual-key code of a Qt key with its modifiers. `nativeScanCode` (the X keyboard's key code, 0
// where the platform gives none) tells which physical digit key a shifted symbol came from; without it
// shifted symbols are read by the Japanese keyboard layout.
Mapped fromQt(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);
Mapped fromEvent(const QKeyEvent &event);

// The Qt key that sends virtual key `code`, with Qt::KeypadModifier for number-pad keys; key 0 when
// Qt has no key for it.
struct QtKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
};
QtKey toQt(qint32 code);

bool isDigit(qint32 code);
// 0 to 9 for a digit key of either keyboard, -1 for any other code.
int digitValue(qint32 code);

} // namespace VirtualKey
