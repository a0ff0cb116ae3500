#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A process that does nothing but run under a name the test chooses, as another program would:
// a copy of sleep named `name`, or, with `asScript`, a Python script of that name started through
// python3. It ends with the object.
class StandInProcess
{
public:
    explicit StandInProcess(const QString &name, bool asScript = false);
    ~StandInProcess();
    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
