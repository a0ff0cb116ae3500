#pragma once

#include <QString>

class CShosaiYomi;

// A text with nothing a voice can say in it (emoji, symbols, marks with no letter to sit on) read as
// the names of its characters, so that a line of them is never silent: the name the character-reading
// dictionary gives a character, else the character's Unicode name in katakana (GRINNING FACE as
// espeak-ng's English voice says it), and a mark with no letter before it as a combining character.
// A run of one name is counted, and past kMostNames names the rest is only counted.
namespace CharacterNames {

constexpr int kMostNames = 30;

// `text`, which has no letter or digit to say, as the names of its characters; empty when it holds
// nothing but white space and invisible characters.
QString named(const QString &text, const CShosaiYomi &dictionary);

} // namespace CharacterNames
