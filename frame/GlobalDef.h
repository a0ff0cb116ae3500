#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

// Program-wide helpers of the frame: the progress report of downloads and article builds, and two
// small layout and folder operations.
namespace GlobalDef {

// While set, progress is shown on the bar but no percentage is spoken (set around article builds).
extern bool ProgressMute;

// The speech side of the progress report: whether no speech is running, and how to speak a text
// (unforced, as an ordinary line). Until the speech subsystem fills these in, nothing is spoken.
void setProgressSpeech(std::function<bool()> speechDone, std::function<void(const QString &)> speak);
// The bar side: the width the bar may take (the window's inner width) and how to show or hide it.
void setProgressBar(std::function<int()> areaWidth, std::function<void(bool visible, int width)> showBar);

// `done` of `total` (bytes of a download, or a percentage and 100). Nothing when total is 0. Moves
// the bar, hiding it at 100 % or more, and now and then speaks the percentage: only while no speech
// runs, only when it changed, and at most once in any 2 seconds.
void Report_Progress(qint64 done, qint64 total);
// Forgets the last percentage and announcement, as at start.
void resetProgress();

// Moves `ctl` up or down so that its vertical centre meets that of `ref`.
void Center_Vertically(QWidget *ctl, const QWidget *ref);

// Creates every missing folder along `path` ("/" or "\" between folders); true when at least one
// folder was created. Stops at the first folder that cannot be made; those made before it stay.
bool Make_Dirs(const QString &path);

} // namespace GlobalDef
