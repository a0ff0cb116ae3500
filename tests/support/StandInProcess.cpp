/*
 * Starts a process under a name the test picks, from a temporary folder, and kills it when the
 * object ends.
 */
#include "support/StandInProcess.h"

#include <QFile>
#include <QStandardPaths>

StandInProcess::StandInProcess(const QString &name, bool asScript)
{
    const QString path = m_dir.filePath(name);
    // With asScript the running program is python3 and the name shows only as its script argument;
    // otherwise the executable itself bears the name.
    if (asScript) {
        QFile script(path);
        if (script.open(QIODevice::WriteOnly))
            script.write("import time\ntime.sleep(600)\n");
        script.close();
        // The system's interpreter, as Orca's own first line names it (a user's python3 may be a shim).
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_process.start(python, {path});
    } else {
        // A copy of sleep under the new name, made executable for the owner only; the argument 600
        // keeps it running ten minutes unless killed first.
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        m_process.start(path, {QStringLiteral("600")});
    }
    // A failed start is not reported here; isRunning() shows it.
    m_process.waitForStarted(5000);
}

StandInProcess::~StandInProcess()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}
