#pragma once

#include <QString>

#include <functional>

// A plug-in never opens a window itself: a rule-file message goes to the handler the program
// installs, which shows it modally with an OK button under the title "Tidewell" and returns when
// the user has closed it. Tests install a recorder.
class PluginMessages
{
public:
    using Handler = std::function<void(const QString &title, const QString &text)>;

    static QString title();
    // Without a handler the message goes to the log.
    static void show(const QString &text);
    static void setHandler(Handler handler);

    // A rule or feed file of the plug-in's that is there but could not be read (a FIFO, a folder, a
    // link that leads nowhere, a file too large or that this user may not open, text in an encoding
    // the program cannot read): the host says it, and keeps everything the user kept for it. Without
    // a handler it goes to the log.
    using UnreadableHandler = std::function<void(const QString &path)>;
    static void tellUnreadable(const QString &path);
    static void setUnreadableHandler(UnreadableHandler handler);
};
