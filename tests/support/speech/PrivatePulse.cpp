#include "support/speech/PrivatePulse.h"

#include <QStandardPaths>

PrivatePulse::PrivatePulse()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        m_daemon.setWhy(QStringLiteral("pulseaudio is not installed"));
        return;
    }
    const QDir root = m_daemon.root();
    const QString socket = root.filePath(QStringLiteral("run/native"));
    m_server = QStringLiteral("unix:") + socket;
    m_daemon.start(program,
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                    QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket},
                   root.path(), socket, "PULSE_SERVER", m_server.toUtf8(), "pulseaudio");
}
