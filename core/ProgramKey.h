#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

// The program's own per-user key: window placements and the install record, kept as an INI file in
// the user's config folder (for "tolvane": $XDG_CONFIG_HOME/tolvane/tolvane.ini).
class ProgramKey
{
public:
    // For reading; changes go through change(), which never leaves a half-written key.
    static std::unique_ptr<QSettings> open(const QString &appName);
    // False when the change could not be written; the key is then as it was.
    static bool change(const QString &appName, const std::function<void(QSettings &)> &edit);
    // A section written with "\" between its levels, as callers name them, in the key's own form.
    static QString group(const QString &section);
};
