#pragma once

#include <QString>

#include <functional>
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
    // For reading. A change made through it is written the way QSettings writes, which a full disk
    // can leave empty: change the key through change() instead.
    static std::unique_ptr<QSettings> open();

    // The key's file of the program named `appName`.
    static QString fileName(const QString &appName = AppName);
    // Makes `edit` on a copy of the key, reads the copy back to see it was written whole, and only
    // then writes it in place of the key, safely. False when the key could not be read or the
    // change could not be written; the file is then byte for byte as it was.
    static bool change(const std::function<void(QSettings &)> &edit, const QString &appName = AppName);
};
