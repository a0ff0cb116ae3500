#pragma once

#include "speech/RecordingEngine.h"

// The recording engine for the running program while it has no real voices: it speaks nothing, but
// each text starts at once and ends after about the time it would take to say, so the main loop,
// the counters and the speaking indicator work as they will with a voice. Only recent texts are kept.
class PacedRecordingEngine : public RecordingEngine
{
    Q_OBJECT
public:
    explicit PacedRecordingEngine(QObject *parent = nullptr);

    // How long a text of `length` characters takes.
    static int durationMs(qsizetype length);

protected:
    bool doSpeak(quint64 id, const QString &text) override;
};
