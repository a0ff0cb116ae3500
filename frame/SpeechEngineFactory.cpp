#include "frame/SpeechEngineFactory.h"

#include "frame/PacedRecordingEngine.h"

std::unique_ptr<SpeechEngine> createSpeechEngine()
{
    return std::make_unique<PacedRecordingEngine>();
}
