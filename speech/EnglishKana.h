#pragma once

#include <QString>
#include <QStringView>

// An English word in katakana, as a Japanese newsreader says a word no dictionary knows: from how
// espeak-ng's English voice would say it (its phoneme mnemonics), with the spelling choosing the
// vowel of each unstressed syllable (computer コンピューター, not カンピューター). Open JTalk spells a
// Latin word it does not know letter by letter; this reading lets it say the word instead.
class EnglishKana
{
public:
    // The word's katakana from the phonemes espeak-ng gives for it; empty when there are none.
    static QString fromPhonemes(QStringView word, QStringView phonemes);
    // The word's katakana, asking espeak-ng's English voice the first time; empty when espeak-ng
    // cannot answer. Any thread.
    static QString reading(QStringView word);
};
