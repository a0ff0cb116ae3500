#pragma once

#include <QString>
#include <QStringList>

// What the install switch does: it records the program folder under the per-user key and checks
// that each of the five plug-ins is there and loads, with one report line per plug-in.
class InstallCheck
{
public:
    // The plug-in files in the order they are checked.
    static const QStringList PluginFiles;

    // True when every plug-in loads and the folder was recorded; the folder is recorded either way.
    static bool run(const QString &programFolder, QStringList &report);
    // The report line of one plug-in file, "" when it loads.
    static QString checkPlugin(const QString &programFolder, const QString &fileName);
};
