#pragma once

// The numbers of the caption-table entries that more than one part of the program speaks
// (caption.txt numbers them from 1).
namespace CaptionIndex {

// Joins two spoken parts ("、").
inline constexpr int PartJoin = 2;
// Joins a heading and the text that follows it ("。").
inline constexpr int HeadingJoin = 3;
// Put after a dialog's name to name its help ("のヘルプ").
inline constexpr int HelpSuffix = 4;

} // namespace CaptionIndex
