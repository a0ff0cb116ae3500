#pragma once

#include <QByteArray>

// Silence at the ends of 16-bit mono audio. Open JTalk pads every utterance with nearly half a second
// of silence before and after it: kept whole, it would delay the first sound of each text and put a
// second's pause between the chunks of one text.
class PcmSilence
{
public:
    // `pcm` with at most `leadMs` of silence before the first sound and `trailMs` after the last one
    // (silence being samples within about -44 dB of full scale); unchanged when it has no sound.
    static QByteArray trimmed(const QByteArray &pcm, int sampleRate, int leadMs, int trailMs);
};
