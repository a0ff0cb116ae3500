#pragma once

#include <QString>

// Whether a program runs for this user, found by the name of its process.
namespace RunningProcess {

// True when a process of the current user is named `name`: the kernel's name of the process, or,
// for a script started through its interpreter ("python3 /usr/bin/orca"), the script's file name.
// `procRoot` is the process table to look in.
bool isRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));

} // namespace RunningProcess
