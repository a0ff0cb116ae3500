#pragma once

#include <QList>
#include <QStringView>

// What the voices decide a character by, from ICU's Unicode tables: the same tables that name the
// characters, and newer than Qt's (Qt 6.4 calls the emoji and kanji of Unicode 15 unassigned).
namespace CharacterClass {

// The characters that make an emoji of what they follow or join: the selectors of text and of emoji
// presentation, the keycap's enclosing mark, the joiner of a sequence.
constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kZeroWidthJoiner = 0x200D;
// Between two numbers, a fraction (2⁄3).
constexpr char32_t kFractionSlash = 0x2044;

enum class Kind {
    Letter,     // a letter to read, or a digit
    Modifier,   // a letter that says nothing alone: a long-vowel or iteration mark (ー, 々)
    Mark,       // a combining mark
    Space,      // white space, line breaks included
    Invisible,  // controls, format characters (joiners, bidi marks, tags), lone surrogates, the rest
                // of what is drawn as nothing (variation selectors, fillers)
    PrivateUse, // a character of an icon font or the like
    Unassigned, // no character (yet), noncharacters too
    Symbol,     // punctuation, symbols, emoji
};

Kind kindOf(char32_t c);

// A letter other than a long-vowel or iteration mark, or a digit: something a voice can say.
inline bool isSpeech(char32_t c)
{
    return kindOf(c) == Kind::Letter;
}
bool isMark(char32_t c);
bool isEmojiModifier(char32_t c);
// An emoji at all, shown as a colour emoji at least with a selector (digits and # for keycaps too).
bool isEmoji(char32_t c);
// Shown as a colour emoji unless a selector says otherwise.
bool isEmojiPresentation(char32_t c);
bool isRegionalIndicator(char32_t c);
bool isIdeograph(char32_t c);

// The code point at `i` and, in `width`, how many UTF-16 units it takes: a lone surrogate is one of
// its own and never takes the character after it.
char32_t codeAt(QStringView text, qsizetype i, qsizetype *width = nullptr);
// The code points of a text, a lone surrogate as itself.
QList<char32_t> codes(QStringView text);

} // namespace CharacterClass
