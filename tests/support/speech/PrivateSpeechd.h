#pragma once

#include "support/speech/PrivateDaemon.h"

// A speech-dispatcher of the test's own, speaking through libao's null output into nothing, so the
// tests need no sound card and leave the user's daemon alone. SPEECHD_ADDRESS points at it while it
// lives.
class PrivateSpeechd
{
public:
    PrivateSpeechd();
    // Empty when the daemon runs; else why it does not.
    QString why() const { return m_daemon.why(); }
    // Ends the daemon at once, as a crash would.
    void kill() { m_daemon.kill(); }

private:
    PrivateDaemon m_daemon;
    QString m_socket;
};
