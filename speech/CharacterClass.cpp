/*
 * Classifies code points with ICU's character types and binary properties, and splits UTF-16 text
 * into code points for them. kindOf checks white space first, then the types that draw nothing,
 * then default-ignorable characters, and only then marks, letters and symbols, so the earlier
 * checks win where categories overlap.
 */
#include "speech/CharacterClass.h"

#include <QChar>

#include <unicode/uchar.h>

namespace CharacterClass {

Kind kindOf(char32_t c)
{
    const UChar32 u = UChar32(c);
    // White space is tested before the category, so a tab, whose type is control, counts as Space
    // rather than Invisible.
    if (u_isUWhiteSpace(u))
        return Kind::Space;
    const int8_t type = u_charType(u);
    switch (type) {
    case U_UNASSIGNED:
        return Kind::Unassigned;
    case U_PRIVATE_USE_CHAR:
        return Kind::PrivateUse;
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
        return Kind::Invisible;
    default:
        break;
    }
    // Drawn as nothing whatever its category: variation selectors, the Hangul fillers.
    if (u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return Kind::Invisible;
    switch (type) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
        return Kind::Mark;
    case U_MODIFIER_LETTER:
        return Kind::Modifier;
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return Kind::Letter;
    default:
        // Everything else, punctuation, symbols and separators not caught as white space, is a
        // Symbol.
        return Kind::Symbol;
    }
}

bool isMark(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool isEmojiModifier(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER);
}

bool isEmoji(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI);
}

bool isEmojiPresentation(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION);
}

bool isRegionalIndicator(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_REGIONAL_INDICATOR);
}

bool isIdeograph(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC);
}

char32_t codeAt(QStringView text, qsizetype i, qsizetype *width)
{
    const QChar c = text.at(i);
    // A high surrogate joins only a low surrogate right after it. At the text's end, or before
    // anything else, it stands alone with width 1.
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (width)
        *width = pair ? 2 : 1;
    return pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
}

QList<char32_t> codes(QStringView text)
{
    QList<char32_t> out;
    qsizetype width = 1;
    for (qsizetype i = 0; i < text.size(); i += width)
        out.append(codeAt(text, i, &width));
    return out;
}

} // namespace CharacterClass
