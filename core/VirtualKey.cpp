/*
 * Maps Qt key events to Windows virtual-key codes and back, using fixed ranges for letters,
 * digits, number-pad digits and function keys, and four lookup tables for the rest. fromQt tries
 * the number pad first, then the fixed ranges, then the layout-independent keys, then the physical
 * key behind a symbol, and last the symbol table for the held Shift state followed by the other
 * one. toQt searches three of the tables by code, so where several Qt keys share one code the
 * first listed wins. The digit helpers accept both the main row and the number pad.
 */
#include "core/VirtualKey.h"

#include <QKeyEvent>

namespace VirtualKey {

namespace {

struct Entry {
    int key;
    qint32 code;
    bool extended;
};

// Keys that are the same on every layout. The extended flag follows the Windows keyboard: the keys of
// the separate navigation block and the right-hand modifiers are extended, their number-pad twins not.
constexpr Entry kSpecial[] = {
    {Qt::Key_Backspace, Back, false},
    {Qt::Key_Tab, Tab, false},
    {Qt::Key_Backtab, Tab, false},
    {Qt::Key_Clear, Clear, false},
    {Qt::Key_Return, Return, false},
    {Qt::Key_Enter, Return, true},
    {Qt::Key_Shift, Shift, false},
    {Qt::Key_Control, Control, false},
    {Qt::Key_Alt, Menu, false},
    {Qt::Key_AltGr, Menu, true},
    {Qt::Key_Pause, Pause, false},
    {Qt::Key_CapsLock, 20, false},
    {Qt::Key_Kanji, 25, false},
    {Qt::Key_Henkan, 28, false},
    {Qt::Key_Muhenkan, 29, false},
    {Qt::Key_Escape, Escape, false},
    {Qt::Key_Space, Space, false},
    {Qt::Key_PageUp, Prior, true},
    {Qt::Key_PageDown, Next, true},
    {Qt::Key_End, End, true},
    {Qt::Key_Home, Home, true},
    {Qt::Key_Left, Left, true},
    {Qt::Key_Up, Up, true},
    {Qt::Key_Right, Right, true},
    {Qt::Key_Down, Down, true},
    {Qt::Key_Print, 44, true},
    {Qt::Key_Insert, Insert, true},
    {Qt::Key_Delete, Delete, true},
    {Qt::Key_Meta, 91, true},
    {Qt::Key_Super_L, 91, true},
    {Qt::Key_Super_R, 92, true},
    {Qt::Key_Menu, 93, true},
    {Qt::Key_NumLock, 144, true},
    {Qt::Key_ScrollLock, 145, false},
    {Qt::Key_Eisu_toggle, 240, false},
    {Qt::Key_Hiragana_Katakana, 242, false},
    {Qt::Key_Zenkaku_Hankaku, 243, false},
};

// Number-pad keys (Qt marks them with Qt::KeypadModifier). With Num Lock off the pad sends navigation
// keys, which Windows codes like the navigation block but without the extended flag.
constexpr Entry kKeypad[] = {
    {Qt::Key_Asterisk, Multiply, false}, {Qt::Key_Plus, Add, false},      {Qt::Key_Minus, Subtract, false},
    {Qt::Key_Period, Decimal, false},    {Qt::Key_Comma, Decimal, false}, {Qt::Key_Slash, Divide, true},
    {Qt::Key_Enter, Return, true},       {Qt::Key_Return, Return, true},  {Qt::Key_Home, Home, false},
    {Qt::Key_End, End, false},           {Qt::Key_PageUp, Prior, false},  {Qt::Key_PageDown, Next, false},
    {Qt::Key_Left, Left, false},         {Qt::Key_Up, Up, false},         {Qt::Key_Right, Right, false},
    {Qt::Key_Down, Down, false},         {Qt::Key_Insert, Insert, false}, {Qt::Key_Delete, Delete, false},
    {Qt::Key_Clear, Clear, false},
};

// Symbols of the main keyboard by the Japanese layout, which the program's users type on; where the
// US layout puts a symbol on another key and the Japanese one has no such symbol, the US key is used.
constexpr Entry kPlain[] = {
    {Qt::Key_Minus, 189, false},      {Qt::Key_AsciiCircum, 222, false},  {Qt::Key_yen, 220, false},
    {Qt::Key_Backslash, 220, false},  {Qt::Key_At, 192, false},           {Qt::Key_BracketLeft, 219, false},
    {Qt::Key_Semicolon, 187, false},  {Qt::Key_Colon, 186, false},        {Qt::Key_BracketRight, 221, false},
    {Qt::Key_Comma, OemComma, false}, {Qt::Key_Period, OemPeriod, false}, {Qt::Key_Slash, Oem2, false},
    {Qt::Key_Equal, 187, false},      {Qt::Key_Apostrophe, 222, false},   {Qt::Key_QuoteLeft, 192, false},
};

// Shifted symbols, each under the unshifted key it shares on the Japanese layout: Shift+1's "!"
// gives 49, the code of digit 1. fromQt reads this table; toQt does not, apart from 226, which it
// handles on its own.
constexpr Entry kShifted[] = {
    {Qt::Key_Exclam, 49, false},         {Qt::Key_QuoteDbl, 50, false},
    {Qt::Key_NumberSign, 51, false},     {Qt::Key_Dollar, 52, false},
    {Qt::Key_Percent, 53, false},        {Qt::Key_Ampersand, 54, false},
    {Qt::Key_Apostrophe, 55, false},     {Qt::Key_ParenLeft, 56, false},
    {Qt::Key_ParenRight, 57, false},     {Qt::Key_Equal, 189, false},
    {Qt::Key_AsciiTilde, 222, false},    {Qt::Key_Bar, 220, false},
    {Qt::Key_QuoteLeft, 192, false},     {Qt::Key_BraceLeft, 219, false},
    {Qt::Key_Plus, 187, false},          {Qt::Key_Asterisk, 186, false},
    {Qt::Key_BraceRight, 221, false},    {Qt::Key_Less, OemComma, false},
    {Qt::Key_Greater, OemPeriod, false}, {Qt::Key_Question, Oem2, false},
    {Qt::Key_Underscore, 226, false},    {Qt::Key_At, 50, false},
    {Qt::Key_AsciiCircum, 54, false},
};

// A linear scan that gives the first row whose Qt key matches, or null; the pointer is into the
// static table.
template <size_t N> const Entry *findKey(const Entry (&table)[N], int key)
{
    for (const Entry &e : table) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

// X key codes of the physical keys whose symbols differ most between layouts.
qint32 fromScanCode(quint32 scan)
{
    // X key codes 10 to 18 are the digit row's 1 to 9, so scan 10 gives Key0 + 1 = 49.
    if (scan >= 10 && scan <= 18)
        return Key0 + qint32(scan - 9); // 1 to 9
    if (scan == 19)
        return Key0;
    if (scan == 97)
        return 226; // the Japanese "ro" key
    if (scan == 132)
        return 220; // the Japanese yen key
    return 0;
}

} // namespace

Mapped fromQt(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (key == 0 || key == Qt::Key_unknown)
        return {};
    // Number-pad keys are settled first, so a pad "5" becomes Numpad0 + 5 = 101 rather than digit
    // 5's 53; pad keys absent from kKeypad fall through to the main-keyboard rules.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return {Numpad0 + (key - Qt::Key_0), false};
        if (const Entry *e = findKey(kKeypad, key))
            return {e->code, e->extended};
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return {KeyA + (key - Qt::Key_A), false};
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {Key0 + (key - Qt::Key_0), false};
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return {F1 + (key - Qt::Key_F1), false};
    if (const Entry *e = findKey(kSpecial, key))
        return {e->code, e->extended};
    // The physical key outranks the symbol for non-pad keys, so Shift+1 arriving as "!" with scan
    // 10 maps to 49 whatever the layout put on that key.
    if (!(modifiers & Qt::KeypadModifier)) {
        if (const qint32 code = fromScanCode(nativeScanCode))
            return {code, false};
    }
    // Without a usable scan code the symbol decides, by the held Shift state; a symbol missing
    // from that table is looked up in the other, so an unshifted "+", absent from kPlain, still
    // maps to 187 through kShifted.
    const bool shifted = modifiers & Qt::ShiftModifier;
    const Entry *e = shifted ? findKey(kShifted, key) : findKey(kPlain, key);
    if (!e)
        e = shifted ? findKey(kPlain, key) : findKey(kShifted, key);
    return e ? Mapped{e->code, false} : Mapped{};
}

Mapped fromEvent(const QKeyEvent &event)
{
    return fromQt(event.key(), event.modifiers(), event.nativeScanCode());
}

// The fixed ranges come first, then kSpecial, kKeypad and kPlain in that order; the first row
// whose code matches wins, so Return comes back as Qt::Key_Return with no keypad modifier, and
// Home comes from kSpecial, never in its pad form.
QtKey toQt(qint32 code)
{
    if (code >= KeyA && code <= KeyZ)
        return {Qt::Key_A + (code - KeyA), {}};
    if (code >= Key0 && code <= Key9)
        return {Qt::Key_0 + (code - Key0), {}};
    if (code >= Numpad0 && code <= Numpad9)
        return {Qt::Key_0 + (code - Numpad0), Qt::KeypadModifier};
    if (code >= F1 && code <= F24)
        return {Qt::Key_F1 + (code - F1), {}};
    for (const Entry &e : kSpecial) {
        if (e.code == code)
            return {e.key, {}};
    }
    for (const Entry &e : kKeypad) {
        if (e.code == code)
            return {e.key, Qt::KeypadModifier};
    }
    // Shared codes come back as the earlier row: 220 gives Qt::Key_yen and 187 gives
    // Qt::Key_Semicolon.
    for (const Entry &e : kPlain) {
        if (e.code == code)
            return {e.key, {}};
    }
    // kShifted is not searched, so code 226, found only there, is answered here.
    if (code == 226)
        return {Qt::Key_Underscore, {}};
    return {};
}

bool isDigit(qint32 code)
{
    return digitValue(code) >= 0;
}

// Both digit rows count: Key0 + 7 = 55 and Numpad0 + 7 = 103 both give 7.
int digitValue(qint32 code)
{
    if (code >= Key0 && code <= Key9)
        return code - Key0;
    if (code >= Numpad0 && code <= Numpad9)
        return code - Numpad0;
    return -1;
}

} // namespace VirtualKey
