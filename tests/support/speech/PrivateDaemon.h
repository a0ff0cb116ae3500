#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A sound or speech daemon of the test's own, in a temporary folder, so tests need no sound card
// and leave the user's daemons alone. Once its socket exists, an environment variable points the
// program at it; both go again with the object.
class PrivateDaemon
{
public:
    PrivateDaemon() = default;
    ~PrivateDaemon();
    PrivateDaemon(const PrivateDaemon &) = delete;
    PrivateDaemon &operator=(const PrivateDaemon &) = delete;

    // The daemon's folder, for its configuration files.
    QDir root() const { return QDir(m_dir.path()); }
    static void writeFile(const QString &path, const QByteArray &text);

    // Starts `program` with HOME `home` and XDG_RUNTIME_DIR `<root>/run`, waits for `socket` and
    // sets `envName` to `envValue`. On failure why() tells what did not start.
    bool start(const QString &program, const QStringList &args, const QString &home, const QString &socket,
               const char *envName, const QByteArray &envValue, const char *what);
    // The same in two steps: `envName` is set at once, so programs started now look for the daemon
    // there, and the daemon itself comes with start() (again after kill()).
    void prepare(const QString &program, const QStringList &args, const QString &home, const QString &socket,
                 const char *envName, const QByteArray &envValue, const char *what);
    bool start();
    // The arguments of the next start().
    void setArguments(const QStringList &args) { m_args = args; }
    // Empty when the daemon runs; else why it does not.
    QString why() const { return m_why; }
    void setWhy(const QString &why) { m_why = why; }
    // Ends the daemon at once, as a crash would.
    void kill();
    // Stops the daemon's process (SIGSTOP), as a hung one, and lets it go on (SIGCONT).
    void freeze();
    void thaw();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_envName;
    QString m_why = QStringLiteral("not started");
    QString m_program;
    QStringList m_args;
    QString m_socket;
    QByteArray m_what;
    bool m_frozen = false;
};
