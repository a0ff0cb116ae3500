#pragma once

#include <QtGlobal>

// Stops downloads from outside them: a key that stops reading asks every running download to stop,
// and the end of the program refuses every download from then on. A stopped download fails as any
// failed one does. The clients inside the plug-ins carry their own copies of this library, so the
// requests live on the one application object that all of them share; a change also reaches a
// download that is waiting, as an event on that object.
namespace DownloadCancel {

// Grows with every request. A download notes it when it starts and stops once it has changed.
quint64 generation();
// Every download running now fails at its next step; later ones are not touched.
void request();
// Every download, running or still to come, fails at once: the program is ending.
void refuseAll();
bool refusing();
// Whether work that noted `generation` when it began is to stop: a request since, or the end.
bool stoppedSince(quint64 generation);
// Accepts downloads again (tests).
void reset();

} // namespace DownloadCancel
