/*
 * Reads TOLVANE_SPEECH to choose a backend and builds it. When espeak-ng turns out not to be
 * usable, it falls back to speech-dispatcher.
 */
#include "speech/SpeechEngineFactory.h"

#include "speech/EspeakEngine.h"
#include "speech/RecordingEngine.h"
#include "speech/SpeechdEngine.h"

#include <cstdio>

SpeechEngineFactory::Kind SpeechEngineFactory::chosenKind()
{
    // The name is trimmed and lower-cased, so " SpeechD " also selects speech-dispatcher; an empty
    // variable gives espeak with no message.
    const QString name = qEnvironmentVariable("TOLVANE_SPEECH").trimmed().toLower();
    if (name == QLatin1String("speechd"))
        return Kind::Speechd;
    if (name == QLatin1String("recording"))
        return Kind::Recording;
    if (!name.isEmpty() && name != QLatin1String("espeak"))
        std::fprintf(stderr, "tolvane: TOLVANE_SPEECH=%s is not espeak, speechd or recording; using espeak\n",
                     qPrintable(name));
    return Kind::Espeak;
}

SpeechEngine *SpeechEngineFactory::create(QObject *parent)
{
    return create(chosenKind(), parent);
}

SpeechEngine *SpeechEngineFactory::create(Kind kind, QObject *parent)
{
    switch (kind) {
    case Kind::Recording: {
        auto *engine = new RecordingEngine(RecordingEngine::defaultVoices(), parent);
        engine->setAutoFinish(true);
        const QString transcript = qEnvironmentVariable("TOLVANE_SPEECH_TRANSCRIPT");
        // A transcript file that cannot be written is only reported; the recording engine is still
        // returned.
        if (!transcript.isEmpty() && !engine->setTranscriptFile(transcript))
            std::fprintf(stderr, "tolvane: cannot write the speech transcript %s\n", qPrintable(transcript));
        engine->setTranscriptTimes(qEnvironmentVariable("TOLVANE_SPEECH_TRANSCRIPT_TIMES") == QLatin1String("1"));
        return engine;
    }
    case Kind::Speechd:
        return new SpeechdEngine(20000, parent);
    case Kind::Espeak:
        break;
    }
    auto *engine = new EspeakEngine(parent);
    if (engine->isUsable())
        return engine;
    // The unusable espeak engine is deleted here so the parent is not left holding it.
    delete engine;
    std::fprintf(stderr, "tolvane: trying speech-dispatcher instead of espeak-ng\n");
    // The fallback is built with the same argument as the speechd case.
    return new SpeechdEngine(20000, parent);
}
