#pragma once

#include <QString>

class CShosaiYomi;

// The emoji and symbols among a text's words, named where they stand, for the voices pass over what
// they have no reading for ("評価は★★★です" would be heard "評価は…です"). What is named: each
// colour emoji, flag and keycap, and each symbol (ICU's categories So, Sm, Sc and Sk, and the
// reference marks among the punctuation: ※ † ‡ § ¶) that no reading rule of the voices reads,
// with whatever is joined to it (a skin tone, a selector, a joiner and what it joins). What the voices
// read stays as it is: the symbols of the reading tables (+, %, ○), those Open JTalk reads by itself
// (〒, ¥), a unit after a number (5℃), a sign read as minus before one (▲3.5, −5), the fraction slash
// between digits, a digit with a presentation selector (a digit), and the "■" the program joins a
// headline's author and date with. Each run is named as a line of nothing but symbols is
// (CharacterNames::namesOf), however many runs the text has: one look at each character, and at each
// character of a run one name. A name is set apart from a word after it by a pause, but for a
// currency's, which makes one word with it (₩安 ウォン安).
namespace SymbolsAmongWords {

QString named(const QString &text, const CShosaiYomi &dictionary);

} // namespace SymbolsAmongWords
