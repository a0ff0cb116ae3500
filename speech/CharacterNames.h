#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

class CShosaiYomi;

// A text's characters as a Japanese voice is given them, so that none a sighted reader sees goes
// unheard: a text with nothing a voice can say in it (emoji, symbols, marks with no letter to sit on)
// is read as the names of what the eye sees in it, each grapheme cluster by its name (ClusterNames),
// a mark with no letter before it as a combining character, a private-use character (an icon font's)
// and an unassigned code point as what they are. A run of one name is counted in clusters, and past
// kMostNames names the rest is only counted. A text with nothing visible at all is said to be blank.
// Among words, each run of emoji and of symbols the voices would pass over is named where it stands
// (SymbolsAmongWords).
namespace CharacterNames {

constexpr int kMostNames = 30;

// `text` as a Japanese voice is given it: as it is when it has something to say after the head of a
// list's line (an item number, a bracketed mark such as the unread mark), but with each run of emoji
// and symbols among its words named where it stands; else that head followed by the names of the
// rest.
QString spoken(const QString &text, const CShosaiYomi &dictionary);

// The names of the characters of `text`, which has no letter or digit to say; "空白" when it shows
// nothing, empty only for an empty text.
QString named(const QString &text, const CShosaiYomi &dictionary);

// The names of a run of grapheme clusters, counted as named() counts them; empty when none shows
// anything. Names found are kept in `known`, when given, and looked up there first.
QString namesOf(const QList<QStringView> &clusters, const CShosaiYomi &dictionary,
                QHash<QString, QString> *known = nullptr);

} // namespace CharacterNames
