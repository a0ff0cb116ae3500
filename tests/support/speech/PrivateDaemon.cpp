/*
 * Runs one daemon as a child process in a temporary folder with its own HOME and XDG_RUNTIME_DIR,
 * and counts it as up only once its socket file exists. prepare() stores the program, arguments
 * and socket and sets the environment variable in this process at once. start() can then run the
 * daemon any number of times, for example after kill(), with arguments that setArguments() may
 * have replaced. freeze() and thaw() pair through m_frozen, so the destructor resumes a stopped
 * process before ending it.
 */
#include "support/speech/PrivateDaemon.h"

#include "support/EndProcess.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <utility>

PrivateDaemon::~PrivateDaemon()
{
    // The name is empty when prepare() never ran, and then there is nothing to unset.
    if (!m_envName.isEmpty())
        qunsetenv(m_envName.constData());
    // A process held by SIGSTOP is resumed first, before endProcess() is asked to end it.
    thaw();
    endProcess(m_process);
}

void PrivateDaemon::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
    // A killed process needs no SIGCONT, so a later thaw() sends none.
    m_frozen = false;
}

void PrivateDaemon::freeze()
{
    // The flag is set only when the process runs and the signal was sent, so thaw() resumes only a
    // process this call stopped.
    if (m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGSTOP) == 0)
        m_frozen = true;
}

void PrivateDaemon::thaw()
{
    // std::exchange clears the flag and returns its old value, so a second thaw() sends nothing.
    if (std::exchange(m_frozen, false))
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

void PrivateDaemon::writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // WriteOnly truncates an existing file; when the file cannot be opened, nothing is written and
    // nothing is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

bool PrivateDaemon::start(const QString &program, const QStringList &args, const QString &home, const QString &socket,
                          const char *envName, const QByteArray &envValue, const char *what)
{
    prepare(program, args, home, socket, envName, envValue, what);
    return start();
}

void PrivateDaemon::prepare(const QString &program, const QStringList &args, const QString &home, const QString &socket,
                            const char *envName, const QByteArray &envValue, const char *what)
{
    m_program = program;
    m_args = args;
    m_socket = socket;
    m_what = what;
    const QDir dir = root();
    dir.mkpath(QStringLiteral("run"));
    dir.mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Standard error is appended, so the output of every restart stays in the one file.
    m_process.setStandardErrorFile(dir.filePath(QStringLiteral("daemon-stderr.txt")), QIODevice::Append);
    m_envName = envName;
    // The variable is set in the test process itself, so programs started from now on inherit it,
    // even before the daemon runs.
    qputenv(envName, envValue);
}

bool PrivateDaemon::start()
{
    // A socket left by a daemon that was killed is no sign of the new one.
    QFile::remove(m_socket);
    m_process.start(m_program, m_args);
    const bool up =
        m_process.waitForStarted(5000) &&
        QTest::qWaitFor([&] { return QFile::exists(m_socket) || m_process.state() == QProcess::NotRunning; }, 15000);
    // The socket is checked again because the wait may have ended only because the process
    // stopped.
    if (!up || !QFile::exists(m_socket)) {
        m_why = QStringLiteral("the private %1 did not start").arg(QString::fromUtf8(m_what));
        return false;
    }
    m_why.clear();
    return true;
}
