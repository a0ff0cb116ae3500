/*
 * Installs the rig's RecordingEngine as the global speech engine on freshly reset state. The
 * global handlers and the engine's AudioStart and AudioStop signals are both routed to
 * audioStart() and audioStop(), which count events and set the speech-done and speak-block flags.
 * The global state is reset again when the rig goes.
 */
#include "support/speech/SpeechRig.h"

#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>

SpeechRig::SpeechRig(QList<RecordingEngine::Voice> voices) : engine(std::move(voices))
{
    GlobalState::reset();
    GlobalState &s = GlobalState::instance();
    s.speechEngine = &engine;
    // Nothing is speaking when a test begins.
    s.m_SpeechDone = true;
    s.audioStartHandler = [this] { audioStart(); };
    s.audioStopHandler = [this] { audioStop(); };
    QObject::connect(&engine, &SpeechEngine::AudioStart, [this] { audioStart(); });
    QObject::connect(&engine, &SpeechEngine::AudioStop, [this] { audioStop(); });
}

SpeechRig::~SpeechRig()
{
    GlobalState::reset();
}

void SpeechRig::drain()
{
    // Several passes also deliver events that were posted while earlier ones were being handled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

bool SpeechRig::finish()
{
    // The result is taken before the events are delivered; the stop event then runs audioStop()
    // during drain().
    const bool played = engine.finishNext();
    drain();
    return played;
}

void SpeechRig::audioStart()
{
    ++starts;
    GlobalState::instance().m_SpeechDone = false;
}

void SpeechRig::audioStop()
{
    ++stops;
    GlobalState &s = GlobalState::instance();
    s.m_SpeechDone = true;
    s.m_block_speak = false;
    // The next pitch piece is asked for only after both flags are cleared.
    GlobalDef::Speak_NextPitchPart();
}
