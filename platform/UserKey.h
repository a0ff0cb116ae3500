#pragma once

#include <QString>

#include <memory>

class QSettings;

// The program's own per-user key, an INI file in the user's config folder
// ($XDG_CONFIG_HOME/tolvane/tolvane.ini). It is the file the frame keeps window placements and the
// install record in; the news-source stores read their per-user settings from it too, without
// depending on the frame.
class UserKey
{
public:
    static const QString AppName;
    static std::unique_ptr<QSettings> open();
};
