#include "support/speech/PrivateDaemon.h"

#include "support/EndProcess.h"

#include <QFile>
#include <QTest>

PrivateDaemon::~PrivateDaemon()
{
    if (!m_envName.isEmpty())
        qunsetenv(m_envName.constData());
    endProcess(m_process);
}

void PrivateDaemon::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

void PrivateDaemon::writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

bool PrivateDaemon::start(const QString &program, const QStringList &args, const QString &home, const QString &socket,
                          const char *envName, const QByteArray &envValue, const char *what)
{
    const QDir dir = root();
    dir.mkpath(QStringLiteral("run"));
    dir.mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(dir.filePath(QStringLiteral("daemon-stderr.txt")));
    m_process.start(program, args);
    const bool up =
        m_process.waitForStarted(5000) &&
        QTest::qWaitFor([&] { return QFile::exists(socket) || m_process.state() == QProcess::NotRunning; }, 15000);
    if (!up || !QFile::exists(socket)) {
        m_why = QStringLiteral("the private %1 did not start").arg(QString::fromUtf8(what));
        return false;
    }
    m_envName = envName;
    qputenv(envName, envValue);
    m_why.clear();
    return true;
}
