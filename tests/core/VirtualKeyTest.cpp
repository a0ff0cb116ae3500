/*
 * Checks how Qt key events map to virtual-key codes and back. fromQt takes a Qt key, its modifiers
 * and a scan code, and must return a code and an extended flag. toQt must give, for every code
 * from 1 to 255 it can send, a key and modifiers that fromQt turns back into the same code.
 * digitValue must read digits from both the main row and the keypad.
 */
#include "core/VirtualKey.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the code and extended flag expected for a Qt key pressed with the given
// modifiers and scan code. An empty what carries on the group named in the row above it.
struct Case {
    const char *what;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Zero in most rows. A non-zero value is the key's position, and it changes the result: Shift
    // with Key_Ampersand gives 54 without it and 55 with scan code 16.
    quint32 scanCode;
    // The expected code; 0 means the key has no code.
    qint32 code;
    // In this table only keypad slash, keypad Enter and the navigation keys without the keypad
    // modifier are extended.
    bool extended;
};

TEST(VirtualKey, MapsQtKeysToVirtualKeyCodes)
{
    // With the keypad modifier the same Qt key maps elsewhere. Key_Plus gives 107 with it and 187
    // with Shift alone; Key_Home gives 36 either way, but is extended only without it.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"main-row digit", Qt::Key_7, none, 0, 55, false},
        {"keypad digits", Qt::Key_0, pad, 0, 96, false},
        {"", Qt::Key_9, pad, 0, 105, false},
        {"keypad + and -", Qt::Key_Plus, pad, 0, 107, false},
        {"", Qt::Key_Minus, pad, 0, 109, false},
        {"keypad * . /", Qt::Key_Asterisk, pad, 0, 106, false},
        {"", Qt::Key_Period, pad, 0, 110, false},
        {"", Qt::Key_Slash, pad, 0, 111, true},
        {"keypad Enter", Qt::Key_Enter, pad, 0, 13, true},
        {"Enter", Qt::Key_Return, none, 0, 13, false},
        {"keypad without Num Lock", Qt::Key_Home, pad, 0, 36, false},
        {"", Qt::Key_Up, pad, 0, 38, false},
        {"Shift+digit as the offscreen platform sends it", Qt::Key_1, shift, 0, 49, false},
        {"Shift+digit by the Japanese layout", Qt::Key_Exclam, shift, 0, 49, false},
        {"", Qt::Key_QuoteDbl, shift, 0, 50, false},
        {"", Qt::Key_Ampersand, shift, 0, 54, false},
        {"", Qt::Key_Apostrophe, shift, 0, 55, false},
        {"", Qt::Key_ParenRight, shift, 0, 57, false},
        {"Shift+digit by the key's position on a US keyboard", Qt::Key_Ampersand, shift, 16, 55, false},
        {"", Qt::Key_ParenRight, shift, 19, 48, false},
        {"", Qt::Key_At, shift, 11, 50, false},
        {"letters, with or without modifiers", Qt::Key_A, none, 0, 65, false},
        {"", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0, 90, false},
        {"F-keys", Qt::Key_F1, none, 0, 112, false},
        {"", Qt::Key_F12, none, 0, 123, false},
        {"arrows and the navigation block", Qt::Key_Left, none, 0, 37, true},
        {"", Qt::Key_Down, none, 0, 40, true},
        {"", Qt::Key_PageUp, none, 0, 33, true},
        {"", Qt::Key_PageDown, none, 0, 34, true},
        {"", Qt::Key_End, none, 0, 35, true},
        {"", Qt::Key_Home, none, 0, 36, true},
        {"punctuation , . /", Qt::Key_Comma, none, 0, 188, false},
        {"", Qt::Key_Period, none, 0, 190, false},
        {"", Qt::Key_Slash, none, 0, 191, false},
        {"", Qt::Key_Less, shift, 0, 188, false},
        {"", Qt::Key_Question, shift, 0, 191, false},
        {"Tab and Shift+Tab", Qt::Key_Tab, none, 0, 9, false},
        {"", Qt::Key_Backtab, shift, 0, 9, false},
        {"Esc, Space, modifiers", Qt::Key_Escape, none, 0, 27, false},
        {"", Qt::Key_Space, none, 0, 32, false},
        {"", Qt::Key_Shift, none, 0, 16, false},
        {"", Qt::Key_Control, none, 0, 17, false},
        {"", Qt::Key_Alt, none, 0, 18, false},
        {"main-row + (Japanese ; key) is not the keypad's", Qt::Key_Plus, shift, 0, 187, false},
        {"no code", Qt::Key_unknown, none, 0, 0, false},
        {"", Qt::Key_VolumeUp, none, 0, 0, false},
    };
    for (const Case &c : cases) {
        // Most rows have an empty description, so the key in hex and the raw modifier bits are
        // what identify a failing row.
        SCOPED_TRACE(testing::Message() << c.what << " key " << std::hex << c.key << " mods " << c.modifiers.toInt());
        const VirtualKey::Mapped mapped = VirtualKey::fromQt(c.key, c.modifiers, c.scanCode);
        EXPECT_EQ(mapped.code, c.code);
        EXPECT_EQ(mapped.extended, c.extended);
    }
}

// Every key the program can send comes back as the same code.
TEST(VirtualKey, SentKeysMapBack)
{
    // Counts the codes toQt can produce, so the loop cannot pass just by skipping every code.
    int sendable = 0;
    for (qint32 code = 1; code < 256; ++code) {
        const VirtualKey::QtKey key = VirtualKey::toQt(code);
        // A zero key means the program cannot send this code, so it is left out of the round trip.
        if (key.key == 0)
            continue;
        ++sendable;
        // No scan code is passed, so the mapping must hold from the key and its modifiers alone.
        EXPECT_EQ(VirtualKey::fromQt(key.key, key.modifiers).code, code) << "code " << code;
    }
    EXPECT_GT(sendable, 100);
}

TEST(VirtualKey, DigitsOfBothKeyboards)
{
    // Main-row digits run from 48 to 57 and keypad digits from 96 to 105. The codes just outside
    // those ranges, 47 and 106, give -1.
    EXPECT_EQ(VirtualKey::digitValue(48), 0);
    EXPECT_EQ(VirtualKey::digitValue(57), 9);
    EXPECT_EQ(VirtualKey::digitValue(96), 0);
    EXPECT_EQ(VirtualKey::digitValue(105), 9);
    EXPECT_EQ(VirtualKey::digitValue(47), -1);
    EXPECT_EQ(VirtualKey::digitValue(106), -1);
    // 65, the letter A in the table above, is not a digit.
    EXPECT_FALSE(VirtualKey::isDigit(65));
}

} // namespace
