#pragma once

#include <QString>

class QObject;
class SpeechEngine;

// Makes the speech engine the program talks through. The environment variable TOLVANE_SPEECH
// chooses it: "espeak" (the default: Open JTalk's Japanese voice when installed, and espeak-ng's
// Japanese and English voices), "speechd" for the user's speech-dispatcher voices, or
// "recording" for whole-program tests, which then writes its transcript to the file named by
// TOLVANE_SPEECH_TRANSCRIPT (each line led by the time it was handed over when
// TOLVANE_SPEECH_TRANSCRIPT_TIMES is "1") and ends every text at once.
class SpeechEngineFactory
{
public:
    enum class Kind { Espeak, Speechd, Recording };

    // The kind TOLVANE_SPEECH names; an unknown name gives the default, with a message.
    static Kind chosenKind();
    // Never null. When espeak-ng cannot start, the speech-dispatcher engine takes its place.
    static SpeechEngine *create(QObject *parent = nullptr);
    static SpeechEngine *create(Kind kind, QObject *parent = nullptr);
};
