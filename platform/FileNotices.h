#pragma once

#include <QString>

// What the user must hear of the files the program keeps (one that could not be read, a copy kept of
// what a load could not take or of what another program wrote, a save refused): the voice menu says
// it with its next text. A notice is said once in a run, however often its cause comes back (a
// read-mark file that cannot be read, opened again at each reload of the sources).
namespace FileNotices {

void note(const QString &text);
// The notices queued, joined into one text, and the queue emptied.
QString take();
// Forgets every notice, said or not (a test's fresh start).
void clear();

} // namespace FileNotices
