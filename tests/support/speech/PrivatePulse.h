#pragma once

#include "support/speech/PrivateDaemon.h"

#include <QString>
#include <QStringList>

// A PulseAudio of the test's own with one null sink ("null"): a real audio device that plays into
// nothing, whose monitor can be recorded. Programs started while it lives find it through
// PULSE_SERVER, also before it is up when it is made to start later. It can be killed and started
// again on the same socket, or stopped for a while, as a user's sound server can.
class PrivatePulse
{
public:
    enum class Start { Now, Later };
    explicit PrivatePulse(Start when = Start::Now);
    // Empty when the daemon runs; else why it does not.
    QString why() const { return m_daemon.why(); }
    // The PULSE_SERVER value that reaches it.
    QString server() const { return m_server; }

    // Starts the daemon (again, after kill()); false when it did not come up.
    bool start();
    void kill() { m_daemon.kill(); }
    void freeze() { m_daemon.freeze(); }
    void thaw() { m_daemon.thaw(); }
    // Adds a second null sink, `name`, for a stream to be moved to, there again whenever the server is
    // started again; false when it could not be added.
    bool addSink(const QString &name);
    // Starts the daemon again (after kill()) with its first sink alone, as a server whose other
    // outputs were unplugged meanwhile; false when it did not come up.
    bool startWithoutAddedSinks();

private:
    PrivateDaemon m_daemon;
    QStringList m_baseArgs;
    QStringList m_args;
    QString m_server;
    bool m_installed = false;
};
