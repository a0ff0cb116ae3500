#pragma once

#include "speech/RecordingEngine.h"

// The speaking side of the program in miniature: a recording engine installed as the program's
// engine, and the main window's handling of its start and end events (the speech-done flag, the
// forced-text block and the next pitch piece), also for the screen-reader branch. The program-wide
// state starts clean and is put back when the rig goes. Settings are whatever the current directory's
// option.ini holds (use it with a TempDataFolder).
class SpeechRig
{
public:
    explicit SpeechRig(QList<RecordingEngine::Voice> voices = RecordingEngine::defaultVoices());
    ~SpeechRig();
    SpeechRig(const SpeechRig &) = delete;
    SpeechRig &operator=(const SpeechRig &) = delete;

    // Delivers the events the engine has posted.
    void drain();
    // The engine plays its oldest text to the end and the events are delivered; false when nothing
    // was playing.
    bool finish();

    RecordingEngine engine;
    int starts = 0;
    int stops = 0;

private:
    void audioStart();
    void audioStop();
};
