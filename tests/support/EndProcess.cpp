/*
 * Asks a running process to end, then kills it if five seconds pass first.
 */
#include "support/EndProcess.h"

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
