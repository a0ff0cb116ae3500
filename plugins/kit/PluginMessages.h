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
};
