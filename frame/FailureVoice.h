#pragma once

#include <QString>

#include <memory>

class SpeechEngine;

// A start that fails says why, also before any voice was chosen: on standard error, and aloud with
// the engine's first Japanese voice (else its first), or with an engine of its own when the window
// never made one. Kept while the message that says it is shown.
class FailureVoice
{
public:
    explicit FailureVoice(const QString &message);
    ~FailureVoice();
    FailureVoice(const FailureVoice &) = delete;
    FailureVoice &operator=(const FailureVoice &) = delete;

private:
    std::unique_ptr<SpeechEngine> m_own;
};
