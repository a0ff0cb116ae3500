#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

// The program's own per-user key, an INI file in the user's config folder
// ($XDG_CONFIG_HOME/tolvane/tolvane.ini). It is the file the frame keeps window placements and the
// install record in; the news-source stores read their per-user settings from it too, without
// depending on the frame. QSettings opens its file itself, waiting on a FIFO and reading a device
// without end, so it is only ever given a private copy of what FileDoor let in.
class UserKey
{
public:
    static const QString AppName;
    // For reading: the key as it is now, empty when there is none or it cannot be read (then
    // problem() says so). A change made through it is lost: change the key through change().
    static std::unique_ptr<QSettings> open(const QString &appName = AppName);

    // The key's file of the program named `appName`.
    static QString fileName(const QString &appName = AppName);
    // Makes `edit` on a copy of the key, reads the copy back to see it was written whole, and only
    // then writes it in place of the key, safely. False when the key could not be read or the
    // change could not be written; the file is then byte for byte as it was.
    static bool change(const std::function<void(QSettings &)> &edit, const QString &appName = AppName);

    // What the user must hear when the key was there but could not be read (a FIFO, a device, a
    // folder, a file too large): it is then never written over. "" while every read succeeded.
    static QString problem();
};
