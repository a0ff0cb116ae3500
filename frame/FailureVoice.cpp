#include "frame/FailureVoice.h"

#include "core/GlobalState.h"
#include "frame/SpeechEngineFactory.h"
#include "speech/SpeechEngine.h"

#include <cstdio>

FailureVoice::FailureVoice(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    std::fflush(stderr);
    GlobalState &g = GlobalState::instance();
    if (!g.speechEngine) {
        m_own = createSpeechEngine();
        g.speechEngine = m_own.get();
    }
    SpeechEngine *engine = g.speechEngine.data();
    if (!engine || engine->selectedEngine() != 0)
        return;
    // No settings chose a voice yet: the first Japanese one says it, else the first at all.
    for (int n = 1; n <= engine->engineCount() && engine->selectedEngine() == 0; ++n) {
        if (engine->languageId(n) == 1041)
            engine->selectEngine(n);
    }
    if (engine->selectedEngine() == 0)
        engine->selectEngine(1);
}

FailureVoice::~FailureVoice() = default;
