#pragma once

// The numbers of the settings the program names in code, as option.ini numbers them (1 to 60); what
// each holds is with CSettings. Every part reads and stores a setting through this one name.
namespace SettingsIndex {

inline constexpr int Voice1Volume = 1;
inline constexpr int Voice1Speed = 2;
inline constexpr int Voice1Pitch = 3;
inline constexpr int Voice1Engine = 4;
inline constexpr int Voice2Volume = 5;
inline constexpr int Voice2Speed = 6;
inline constexpr int Voice2Pitch = 7;
inline constexpr int Voice2Engine = 8;
inline constexpr int ExitMode = 9;
// "0": Right enters and Left goes back; any other value swaps them.
inline constexpr int ArrowKeys = 10;
inline constexpr int FontSize = 21;
inline constexpr int Maximized = 22;
inline constexpr int ColorScheme = 23;
// The user's screen reader reads edit boxes, so ours stay quiet.
inline constexpr int ScreenReaderReadsBoxes = 24;
inline constexpr int UseProxy = 27;
inline constexpr int Proxy = 28;
// The unread-article jumps cross into other categories.
inline constexpr int AcrossCategories = 30;
inline constexpr int ItemNumberReadout = 33;
// How addresses are read in link and mail lines, in normal and in continuous reading.
inline constexpr int LinkText = 34;
inline constexpr int LinkTextAllRead = 35;
inline constexpr int CheckAnnouncements = 36;
// The sentence count said when an article opens, in normal and in continuous reading.
inline constexpr int Announce = 37;
inline constexpr int AnnounceAllRead = 38;
// "Reading complete" at the end of an article, in normal and in continuous reading.
inline constexpr int DoneMessage = 39;
inline constexpr int DoneMessageAllRead = 40;
inline constexpr int NumberAsHeader = 41;
inline constexpr int QuoteAnnounce = 42;
inline constexpr int ShowTree = 43;
inline constexpr int FontName = 44;
// The custom colours, in `ColorSlot` order: text, background, cursor text, cursor background.
inline constexpr int OwnText = 45;
inline constexpr int OwnBack = 46;
inline constexpr int OwnCursorText = 47;
inline constexpr int OwnCursorBack = 48;
inline constexpr int CursorLine = 49;
inline constexpr int WhereLinksOpen = 50;
inline constexpr int CommaSplit = 51;
inline constexpr int TextExtensions = 52;
// The form of link lines; a link line is read as the text it shows rather than its address.
inline constexpr int LinkForm = 53;
inline constexpr int TextlessLinks = 54;
inline constexpr int BeepOnCtrlSkip = 55;
inline constexpr int StopOnMove = 56;
inline constexpr int FollowFrames = 57;
inline constexpr int InlineFrames = 58;
inline constexpr int ImageMap = 59;
inline constexpr int JumpToFirstUnread = 60;

} // namespace SettingsIndex
