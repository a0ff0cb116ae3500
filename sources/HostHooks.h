#pragma once

#include <QString>

#include <functional>

// What the plug-in host needs of the rest of the program, filled in at start-up. Tests record the
// calls instead, so nothing ends the test run, waits or speaks.
class HostHooks
{
public:
    // Shows a fatal message box and ends the program; returns only when a test recorded it. By
    // default the text goes to the log and the program ends at once.
    static void fatalMessage(const QString &text);
    static void setFatalMessage(std::function<void(const QString &)> hook);

    // The fixed wait before a library is tried again; by default the thread blocks for `ms`.
    static void pause(int ms);
    static void setPause(std::function<void(int)> hook);

    // Stops the speech in progress; does nothing until the speech output is connected.
    static void Stop_Speak();
    static void setStopSpeak(std::function<void()> hook);

    // While one lives, Stop_Speak stops nothing: a search made behind the user's back (the start-up
    // announcements check) must not cut short what the user is hearing.
    class SpeechKept
    {
    public:
        SpeechKept();
        ~SpeechKept();
        SpeechKept(const SpeechKept &) = delete;
        SpeechKept &operator=(const SpeechKept &) = delete;
    };

    // Back to the defaults.
    static void reset();
};
