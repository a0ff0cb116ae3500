#pragma once

#include <QString>

// Characters that are nothing to read or show: C0 and C1 controls, DEL and the bidirectional
// controls (U+202A to U+202E, U+2066 to U+2069), which could also turn a shown text around.
namespace ControlChars {

bool isControl(char16_t c);
// A text that stays on one line (a title, an address): every line end (CR LF counting as one), tab
// and line or paragraph separator becomes a space, every other control goes.
QString oneLine(const QString &text);
// A text of several lines: tabs and line ends stay, every other control goes.
QString withoutControls(const QString &text);

} // namespace ControlChars
