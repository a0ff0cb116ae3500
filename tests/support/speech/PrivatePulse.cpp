/*
 * Builds a pulseaudio command line for a private server with a null sink and an anonymous native
 * socket under the daemon's run folder, and hands it to PrivateDaemon with PULSE_SERVER set to
 * "unix:" plus that socket. m_baseArgs keeps the first command line, while m_args grows with each
 * added sink, so a restart can either bring the added sinks back or drop them.
 */
#include "support/speech/PrivatePulse.h"

#include <QProcess>
#include <QStandardPaths>

PrivatePulse::PrivatePulse(Start when)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    // m_installed stays false, so start() and startWithoutAddedSinks() return false without
    // running anything.
    if (program.isEmpty()) {
        m_daemon.setWhy(QStringLiteral("pulseaudio is not installed"));
        return;
    }
    m_installed = true;
    const QDir root = m_daemon.root();
    const QString socket = root.filePath(QStringLiteral("run/native"));
    m_server = QStringLiteral("unix:") + socket;
    m_args = {QStringLiteral("-n"),
              QStringLiteral("--daemonize=no"),
              QStringLiteral("--exit-idle-time=-1"),
              QStringLiteral("--use-pid-file=no"),
              QStringLiteral("-L"),
              QStringLiteral("module-null-sink sink_name=null"),
              QStringLiteral("-L"),
              QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket};
    m_baseArgs = m_args;
    // prepare() sets PULSE_SERVER even with Start::Later, so programs started before the server is
    // up find it once it comes.
    m_daemon.prepare(program, m_args, root.path(), socket, "PULSE_SERVER", m_server.toUtf8(), "pulseaudio");
    if (when == Start::Now)
        start();
}

bool PrivatePulse::start()
{
    return m_installed && m_daemon.start();
}

bool PrivatePulse::addSink(const QString &name)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + name});
    // pactl starts with this process's environment, which holds PULSE_SERVER, so it loads the sink
    // into this server; a run over 10 seconds, a crash or a nonzero exit counts as failure.
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return false;
    // A server started again comes with the same outputs, as a user's does.
    m_args << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=") + name;
    // This changes only the next start(): the running server already has the sink from pactl.
    m_daemon.setArguments(m_args);
    return true;
}

bool PrivatePulse::startWithoutAddedSinks()
{
    // Going back to the first command line drops the added sinks from this start and from every
    // later one.
    m_args = m_baseArgs;
    m_daemon.setArguments(m_args);
    return start();
}
