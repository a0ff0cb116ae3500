/*
 * Runs a private Xvfb for the tests. start() finds the executable and launches it with -displayfd
 * 1, so the server reports its chosen display number on standard output. It then reads that output
 * until a line ends, turning a number like "5" into ":5". Each failure leaves its reason in
 * m_failure. The destructor hands the process to endProcess whether or not start() succeeded.
 */
#include "XvfbDisplay.h"

#include "support/EndProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

XvfbDisplay::~XvfbDisplay()
{
    endProcess(m_process);
}

bool XvfbDisplay::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed (scripts/setup.sh --tests installs it)");
        return false;
    }
    // The server picks a free display itself and writes its number to the descriptor named, its
    // standard output here, once it accepts clients.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program,
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_process.waitForStarted(10000)) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(20000);
    // Stops at the first line end, at the 20 s deadline, or when the process exits. Each wait is
    // capped at one second, so an exit is noticed within a second; with 300 ms left, the wait is
    // 300 ms.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        out += m_process.readAllStandardOutput();
    }
    bool ok = false;
    // trimmed() drops the newline, so "5\n" gives 5. Empty or partial output fails toInt.
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        // Standard error was kept separate, so it holds only Xvfb's own messages, which become the
        // reason.
        m_failure =
            QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}
