#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The installed font families of one character set, as the font-name menu offers them: collected
// by Enum_Fonts, kept for the whole run, vertical-writing faces ("@" names) left out and the order
// the font database gives kept as it is.
namespace mFontInfo {

// The Japanese character set, the one the voice menu asks for.
constexpr qint32 ShiftJisCharset = 128;

// Collects the faces of character set `charset` afresh (of face `face` alone when it is not
// empty). Nonzero when at least one face was found, else 0.
qint32 Enum_Fonts(qint32 charset, const QString &face);
// The number of faces the last Enum_Fonts collected; 0 before the first.
qint32 Get_FontNum();
// The faces the last Enum_Fonts collected, in order; empty while there are none.
QStringList Get_FontNames();

// Where the families come from: the system's font database unless a test sets its own list maker
// (given the character set). An empty function puts the font database back. Forgets the faces
// collected so far.
using FamilySource = std::function<QStringList(qint32 charset)>;
void setFamilySource(FamilySource source);

} // namespace mFontInfo
