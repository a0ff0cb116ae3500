#pragma once

#include "support/speech/PrivateDaemon.h"

#include <QString>

// A PulseAudio of the test's own with one null sink ("null"): a real audio device that plays into
// nothing, whose monitor can be recorded. It must be up before Qt Multimedia first looks for
// devices, which ctest's one process per test allows. Programs started while it lives find it
// through PULSE_SERVER.
class PrivatePulse
{
public:
    PrivatePulse();
    // Empty when the daemon runs; else why it does not.
    QString why() const { return m_daemon.why(); }
    // The PULSE_SERVER value that reaches it.
    QString server() const { return m_server; }

private:
    PrivateDaemon m_daemon;
    QString m_server;
};
