#pragma once

#include <QString>

#include <memory>

class QSettings;

// The program's own per-user key: window placements and the install record, kept as an INI file in
// the user's config folder (for "tolvane": $XDG_CONFIG_HOME/tolvane/tolvane.ini).
class ProgramKey
{
public:
    static std::unique_ptr<QSettings> open(const QString &appName);
    // A section written with "\" between its levels, as callers name them, in the key's own form.
    static QString group(const QString &section);
};
