#pragma once

#include "support/speech/PrivateDaemon.h"

// A speech-dispatcher of the test's own, speaking through libao's null output into nothing, or, to
// be listened to, onto the sound server in PULSE_SERVER (a PrivatePulse's), so the tests need no
// sound card and leave the user's daemon alone. SPEECHD_ADDRESS points at it while it lives. It can
// be killed and started again on the same socket, or stopped for a while, as a user's daemon can.
class PrivateSpeechd
{
public:
    enum class Output { Nowhere, SoundServer };
    explicit PrivateSpeechd(Output output = Output::Nowhere);
    // Empty when the daemon runs; else why it does not.
    QString why() const { return m_daemon.why(); }
    // Ends the daemon at once, as a crash would.
    void kill() { m_daemon.kill(); }
    // Starts it again after kill(); false when it did not come up.
    bool start() { return m_installed && m_daemon.start(); }
    void freeze() { m_daemon.freeze(); }
    void thaw() { m_daemon.thaw(); }

private:
    PrivateDaemon m_daemon;
    QString m_socket;
    bool m_installed = false;
};
