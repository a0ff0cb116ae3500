#pragma once

#include <QString>

// Plays a short sound file (16-bit mono PCM in a WAVE file) through the sound server and returns once
// it has been heard, so that whatever follows comes after the sound. Returns at once, false, when
// the file cannot be read or no sound server answers; false too when the server went away while it
// played. It never waits much longer than the sound lasts, even on a server that stops answering
// or is slow to report the end (the sound then plays on after the return).
// Pending events other than user input run while it plays: callers that must not be re-entered hold
// their busy flag.
class WavePlayer
{
public:
    static bool playToEnd(const QString &path);
};
