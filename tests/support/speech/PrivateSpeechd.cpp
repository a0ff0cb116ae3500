/*
 * Writes a speech-dispatcher configuration under the daemon's temporary folder, with audio through
 * pulse or libao and espeak-ng as the default module. It then starts a single-run daemon on a
 * socket there, with SPEECHD_ADDRESS set to "unix_socket:" plus that socket. Everything happens in
 * the constructor; a later start() reruns the same command line through PrivateDaemon.
 */
#include "support/speech/PrivateSpeechd.h"

#include <QFile>
#include <QStandardPaths>

PrivateSpeechd::PrivateSpeechd(Output output)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
    const QString module = QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng");
    // Both the executable and the module at this fixed path are needed; otherwise m_installed
    // stays false, start() returns false, and why() tells which is missing.
    if (program.isEmpty() || !QFile::exists(module)) {
        m_daemon.setWhy(QStringLiteral("speech-dispatcher or its espeak-ng module is not installed"));
        return;
    }
    m_installed = true;
    const QDir root = m_daemon.root();
    root.mkpath(QStringLiteral("conf/modules"));
    root.mkpath(QStringLiteral("home"));
    root.mkpath(QStringLiteral("log"));
    PrivateDaemon::writeFile(
        root.filePath(QStringLiteral("conf/speechd.conf")),
        QByteArray(output == Output::SoundServer ? "AudioOutputMethod \"pulse\"\n" : "AudioOutputMethod \"libao\"\n") +
            "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
            "DefaultModule espeak-ng\n"
            "LogLevel 1\n");
    // The module's configuration is written empty so that the file named in AddModule exists.
    PrivateDaemon::writeFile(root.filePath(QStringLiteral("conf/modules/espeak-ng.conf")), "");
    // The .libao goes into the folder passed as the daemon's HOME below, and it sets libao's
    // default driver to null.
    PrivateDaemon::writeFile(root.filePath(QStringLiteral("home/.libao")), "default_driver=null\n");
    m_socket = root.filePath(QStringLiteral("run/speechd.sock"));
    // The pid file, the logs and the socket all go under the temporary folder, so nothing is
    // written to the user's own speech-dispatcher paths.
    m_daemon.start(program,
                   {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                    QStringLiteral("--config-dir"), root.filePath(QStringLiteral("conf")),
                    QStringLiteral("--socket-path"), m_socket, QStringLiteral("--log-dir"),
                    root.filePath(QStringLiteral("log")), QStringLiteral("--pid-file"),
                    root.filePath(QStringLiteral("run/speechd.pid"))},
                   root.filePath(QStringLiteral("home")), m_socket, "SPEECHD_ADDRESS",
                   "unix_socket:" + m_socket.toUtf8(), "speech-dispatcher");
}
