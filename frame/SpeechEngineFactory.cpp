#include "frame/SpeechEngineFactory.h"

#include "speech/SpeechEngine.h"
#include "speech/SpeechEngineFactory.h"

std::unique_ptr<SpeechEngine> createSpeechEngine()
{
    // espeak-ng unless TOLVANE_SPEECH chooses speech-dispatcher or the recording engine.
    return std::unique_ptr<SpeechEngine>(SpeechEngineFactory::create());
}
