#pragma once

#include <QString>

// Plays a short sound file (16-bit mono PCM in a WAVE file) on the default audio output and returns
// once it has been heard, so that whatever follows comes after the sound. Returns at once, false,
// when the file cannot be read or there is no audio device that takes it. Pending events other than
// user input run while it plays: callers that must not be re-entered hold their busy flag.
class WavePlayer
{
public:
    static bool playToEnd(const QString &path);
};
