/*
 * Starts an Xvfb server and then openbox on it, in that order, because the window manager needs
 * the display number the server reports. start() stops at the first step that fails and leaves the
 * reason in m_failure. The destructor ends the window manager before the server it is a client of,
 * whether or not start() succeeded.
 */
#include "support/PrivateDesktop.h"

#include "support/EndProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

PrivateDesktop::~PrivateDesktop()
{
    endProcess(m_windowManager);
    endProcess(m_server);
}

bool PrivateDesktop::start(const QProcessEnvironment &env)
{
    // Short-circuits, so openbox is never started when the server named no display.
    return startServer() && startWindowManager(env);
}

bool PrivateDesktop::startServer()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
        return false;
    }
    // The server picks a free display and writes its number to its standard output once it takes clients.
    m_server.start(program,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    // Reads until a whole line has come, 30 s pass or the server exits; a server that dies early
    // leaves out without a number.
    while (!out.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(500);
        out += m_server.readAllStandardOutput();
    }
    bool ok = false;
    // The server writes a bare number, e.g. "1\n", which becomes ":1"; empty or partial output
    // fails toInt and ends the start.
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        m_failure = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

bool PrivateDesktop::startWindowManager(QProcessEnvironment env)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (program.isEmpty() || xprop.isEmpty()) {
        m_failure = QStringLiteral("openbox or xprop is not installed (scripts/setup.sh installs them)");
        return false;
    }
    // env is a copy, so DISPLAY is set only for openbox and the xprop checks, not for the caller's
    // environment.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(program, {QStringLiteral("--sm-disable")});
    // The window manager has come up once it marks the root window as managed.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_windowManager.state() != QProcess::NotRunning) {
        QProcess check;
        check.setProcessEnvironment(env);
        check.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.waitForFinished(5000) && check.readAllStandardOutput().contains("window id"))
            return true;
        // A 100 ms pause that returns early if openbox exits, which then ends the loop.
        m_windowManager.waitForFinished(100);
    }
    m_failure = QStringLiteral("openbox did not come up on the private X server");
    return false;
}
