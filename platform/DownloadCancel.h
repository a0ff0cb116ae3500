#pragma once

#include <QtGlobal>

// Stops downloads from outside them: a key that stops reading asks every running download to stop,
// and the end of the program refuses every download from then on. A stopped download fails as any
// failed one does. The clients inside the plug-ins carry their own copies of this library, so the
// requests live on the one application object that all of them share; a change also reaches a
// download that is waiting, as an event on that object.
namespace DownloadCancel {

// What a download or a page's work notes when it starts and compares with stoppedSince(): the
// requests so far, or, inside a key's work, the requests there were when that work began.
quint64 generation();
// Every download running now fails at its next step, and so does every one that the key's work
// under way starts later; work begun after the request is not touched.
void request();
// Every download, running or still to come, fails at once: the program is ending.
void refuseAll();
bool refusing();
// Whether work that noted `generation` when it began is to stop: a request since, or the end.
bool stoppedSince(quint64 generation);
// Accepts downloads again (tests).
void reset();

// The work one key (or one step of continuous reading) sets going, for as long as it lives: what
// it downloads and reads counts the stops from the work's start, so a stop asked a moment before a
// download or a page's scan begins still stops it. A key acted on inside another key's work is
// work of its own; the outer work's start holds again once it ends.
class KeyWork
{
public:
    KeyWork();
    ~KeyWork();
    KeyWork(const KeyWork &) = delete;
    KeyWork &operator=(const KeyWork &) = delete;

private:
    quint64 m_outer;
};

} // namespace DownloadCancel
