#pragma once

#include <QtGlobal>

// Tells the program that the work on a page was cut short (a pattern at the engine's limits, a
// page out of time), so the user hears that a list or an article may be incomplete rather than
// nothing. The plug-ins carry their own copies of this library, so the count lives on the one
// application object that all of them share, as the download stops do.
namespace ScanNotice {

// Grows with every page whose work was cut short.
quint64 count();
void noteIncomplete();

} // namespace ScanNotice
