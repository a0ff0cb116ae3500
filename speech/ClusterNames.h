#pragma once

#include <QString>
#include <QStringView>

class CShosaiYomi;

// The Japanese name of what the eye sees as one character (a grapheme cluster with something to
// show): first CLDR's Japanese name of the whole (data/character-names.txt: emoji, flags, keycaps,
// families, skin tones, symbols), then, for a sequence it has no name for, a flag's region as ICU
// names it in Japanese, else the names of its parts. A single character not in the table is named
// by the character-reading dictionary, else by its Unicode name in katakana (PINK HEART as espeak-ng's
// English voice says it); a kanji no voice can read is a kanji.
namespace ClusterNames {

QString nameOf(QStringView cluster, const CShosaiYomi &dictionary);

} // namespace ClusterNames
