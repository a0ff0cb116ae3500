#pragma once

#include <QString>

class MigemoDict;

// The regular expression a find searches with. A romaji text goes through the Migemo dictionary so
// that it also finds the Japanese words it may stand for; any other text is matched literally.
// Letter case is left to the caller's matching.
class FindPattern
{
public:
    // The pattern for `text`. Migemo is asked only when `migemoAnswered` (the dictionary passed its
    // test query at start) and the text is plain romaji: each character one byte in the system code
    // page and none of the characters a regular expression treats specially, which Migemo would pass
    // through unescaped. An answer that does not compile falls back to the literal pattern.
    static QString make(const QString &text, const MigemoDict *migemo, bool migemoAnswered);
    // `text` with a backslash before every character of ( ) [ ] { } \ | . + ? / $ ^ *.
    static QString literal(const QString &text);
    // Whether `text` would be handed to Migemo.
    static bool suitsMigemo(const QString &text);
    // `text` with every lone surrogate replaced by U+FFFD: such a text never matches anything.
    static QString withoutLoneSurrogates(const QString &text);

    // Longer texts are no romaji word; Migemo's answer for them only grows without finding more.
    static constexpr qsizetype MaxMigemoLength = 64;
};
