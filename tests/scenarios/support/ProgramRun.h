#pragma once

#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <gtest/gtest.h>

class XvfbDisplay;

// The real program started as a separate process, as a user starts it, with a data folder, a
// per-user key and a runtime folder of its own, and the recording speech engine writing its
// transcript to a file. Keys reach it through the key feed on the offscreen platform, or as real X
// key events (xdotool) on a private Xvfb server.
class ProgramRun
{
public:
    enum class Screen { Offscreen, Xvfb };

    // One text handed to the engine: when (microseconds since 1970), which voice and pitch, what.
    struct Spoken {
        qint64 micros = 0;
        int engine = 0;
        int pitch = 0;
        QString text;
        // The speed and volume the engine was given for this text (its own units, not menu levels).
        int speed = 0;
        int volume = 0;
    };

    explicit ProgramRun(Screen screen);
    // The name of a scenario run on `info.param`'s screen, for tests walked on both.
    static std::string screenName(const ::testing::TestParamInfo<Screen> &info);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The program speaks with its own default voice instead of the recording engine; there is then
    // no transcript, and a test listens to the sound device instead.
    void useDefaultVoice() { m_recordingVoice = false; }

    // Where the power-off library records what it would run: the program never powers anything off
    // under a test. Set before start(); a file in the run's own folder unless set.
    QString powerOffRecord() const { return m_powerOffRecord; }
    void setPowerOffRecord(const QString &file) { m_powerOffRecord = file; }
    // Starts as on a user's very first day: no speech engine stored, so the first-run wizard and the
    // welcome box come before the greeting. Otherwise a new data folder gets an option.ini that
    // stores engine 1, and the greeting is the first thing said.
    void asNewUser() { m_storedEngine = false; }

    // The command-line arguments of the next start(), none unless set.
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    // An environment variable for the program, set before start() (e.g. the maker's site under test).
    void setEnvironment(const QString &name, const QString &value) { m_extraEnv.insert(name, value); }
    // The program is to stop before it takes any key (a start that fails): start() does not wait
    // for it to connect to the key feed (offscreen).
    void expectNoKeys() { m_takesKeys = false; }

    // The data folder the program will use; files written before start() are there when it starts.
    QString homePath() const;
    bool writeHomeFile(const QString &name, const QByteArray &bytes) const;

    // Starts the program (and the X server and its focus for Xvfb). False, with the reason in
    // failure(), when it could not be started. Once the program has ended it can be started again,
    // with the same data folder, and its transcript goes on in the same file.
    bool start();
    // Wall-clock time just before the program was started, in microseconds since 1970.
    qint64 startedAt() const { return m_startedAt; }
    // Starts the program again, as a user would while it runs: a second copy with the same data
    // folder, runtime folder, screen and transcript (with `anotherLogin`, a runtime folder of its
    // own, as from a second login on the same data folder). Waits for that copy to end; false, with
    // the reason in failure(), when it did not end within `timeoutMs`. Its exit code goes to `exitCode`.
    bool startAgain(int timeoutMs, int &exitCode, bool anotherLogin = false);

    // The X display the program shows its windows on under Xvfb (":<n>"), empty offscreen.
    QString display() const;
    // Runs an X tool (xdotool, xclip, ...) against the private X server and waits for it; false, with
    // the reason in failure(), when it could not run, took too long or failed. Its output goes to
    // `output`.
    bool runOnDisplay(const QString &program, const QStringList &arguments, QString *output = nullptr);

    // Presses and releases one key, named as xdotool names it ("Down", "Return", "Escape", "Home").
    // Several keys separated by blanks ("Return Return") are pressed one right after the other.
    // "repeat:Down" is one press of Down held down, flagged as key repeat (offscreen).
    bool pressKey(const QString &keysym);
    // Types text as a user would: xdotool's typing under Xvfb, one key per character through the feed
    // offscreen (ASCII only there).
    bool typeText(const QString &text);
    // Presses `keys` (named as for pressKey) one after another, `paceMs` apart; 0 sends them all at
    // once, as fast as the screen takes them.
    bool pressKeys(const QStringList &keys, int paceMs);
    // Waits until nothing new has been said for `quietMs`; false when that did not come within
    // `timeoutMs`.
    bool waitForQuiet(int quietMs, int timeoutMs);
    // Wall-clock time just before the last key was sent.
    qint64 lastKeyAt() const { return m_lastKeyAt; }

    // What the transcript holds now. Only what was appended since the last look is read.
    QList<Spoken> spoken() const;
    QStringList spokenTexts() const;
    // Waits until the transcript holds at least `count` texts; false on time-out or when the
    // program ended first. It wakes when the file changes (or the program ends), not on a clock.
    bool waitForSpoken(int count, int timeoutMs);
    // Waits for the program to end; false on time-out.
    bool waitForExit(int timeoutMs);
    bool isRunning() const;
    qint64 processId() const { return m_process.processId(); }
    // The most memory the running program has held so far (its resident peak), in KiB; -1 once it
    // has ended.
    qint64 peakMemoryKb() const;
    // The processes named `name` (as /proc names them, "open_jtalk") whose parent is `parent`; ended
    // ones (not yet reaped) only when asked for.
    static QList<qint64> childrenNamed(const QByteArray &name, qint64 parent, bool ended = false);
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

    // What went wrong, the program's error output and its transcript, for a failing test's message.
    QString failure() const { return m_failure; }
    QString report();

private:
    bool startXvfb(QProcessEnvironment &env);
    bool focusXWindow();
    // Makes the private X server's number pad type digits whatever the Num Lock state.
    bool padTypesDigits();
    bool runXdotool(const QStringList &arguments, QString *output = nullptr);
    // Copies what the program noted of its run to the folder the reachability check reads.
    void keepTrace() const;
    // Reads the transcript's new complete lines into m_spoken.
    void readTranscript() const;
    // Returns once the transcript may have grown, the program ended, or `ms` passed.
    void waitForTranscript(int ms);

    Screen m_screen;
    QTemporaryDir m_dir;
    QProcess m_process;
    QProcessEnvironment m_env;
    std::unique_ptr<XvfbDisplay> m_xvfb;
    QLocalServer m_keyServer;
    QPointer<QLocalSocket> m_keySocket;
    QString m_transcript;
    QString m_trace;
    // The transcript read so far: its texts, the bytes consumed and a line still missing its end.
    mutable QList<Spoken> m_spoken;
    mutable qint64 m_transcriptRead = 0;
    mutable QByteArray m_partialLine;
    QString m_failure;
    QString m_errorOutput;
    qint64 m_startedAt = 0;
    qint64 m_lastKeyAt = 0;
    bool m_recordingVoice = true;
    QString m_powerOffRecord;
    bool m_storedEngine = true;
    bool m_takesKeys = true;
    QStringList m_arguments;
    QProcessEnvironment m_extraEnv;
};
