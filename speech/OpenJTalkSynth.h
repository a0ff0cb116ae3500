#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// One run of the open_jtalk program over one chunk of text (see OpenJTalkText): the text goes in
// through its standard input and the WAV comes back through its standard output, so nothing of the
// text ever reaches its command line and no file is left behind. Lives on the UI thread.
class OpenJTalkSynth : public QObject
{
    Q_OBJECT
public:
    // What open_jtalk needs: the program, its dictionary folder and the voice file.
    struct Files {
        QString program;
        QString dictionary;
        QString voice;

        // Debian's open-jtalk, its dictionary, and the voice from the contrib section.
        static Files installed();
        // Empty when all three are there, else what is missing.
        QString missing() const;
    };
    struct Settings {
        double halfTones = 0; // -fm
        double rate = 1.0;    // -r
        double gainDb = 0;    // -g

        bool operator==(const Settings &) const = default;
    };
    enum class Outcome {
        Audio,       // pcm holds the speech
        Nothing,     // open_jtalk found nothing to say in the text (symbols, unknown scripts)
        FilesBroken, // the program, dictionary or voice cannot be used
        Failed,      // the run failed for another reason (crashed, killed, timed out, bad output)
    };
    Q_ENUM(Outcome)

    static constexpr int kSampleRate = 48000;
    // The most a process may write, its output and error output together: no chunk comes near this
    // much audio. Past it the process is ended, while it makes a text or while it waits loaded for one.
    static constexpr qsizetype kMaxOutputBytes = 64 * 1024 * 1024;

    explicit OpenJTalkSynth(const Files &files, QObject *parent = nullptr);
    ~OpenJTalkSynth() override;

    static QStringList arguments(const Files &files, const Settings &settings);
    // Starts open_jtalk before its text is known: it loads its dictionary and voice, then waits for
    // start(), which saves that part of the wait. A run prepared this way that dies meanwhile says
    // nothing; start() then starts afresh.
    void prepare(const Settings &settings);
    bool isPreparedFor(const Settings &settings) const;
    // Starts synthesis of `chunk` (one line of plain text); done() follows, once.
    void start(const QString &chunk, const Settings &settings);
    // Ends the run at once, without waiting for the process to go: it is killed, and reaped when its
    // end comes. done() does not follow.
    void cancel();
    bool isRunning() const { return m_running; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    // open_jtalk processes of the program not yet seen to end, killed ones included.
    static int living();

signals:
    // `pcm` is 16-bit mono at kSampleRate; `why` says what went wrong, in a few words.
    void done(OpenJTalkSynth::Outcome outcome, const QByteArray &pcm, const QString &why);
    // A run started ahead was ended before its text came, for writing past kMaxOutputBytes: open_jtalk
    // is not what it should be, and that counts as a failure as a run's does.
    void failedWhileLoaded(const QString &why);

private:
    void launch(const Settings &settings);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onTimeout();
    // Counts what the process wrote, and ends it past kMaxOutputBytes.
    void wrote(qsizetype bytes);
    void report(Outcome outcome, const QByteArray &pcm, const QString &why);

    Files m_files;
    QProcess *m_process = nullptr; // the run's process, owned until cancel() lets it go
    QByteArray m_out;
    QByteArray m_err;
    qint64 m_written = 0; // by the process, on both channels
    QTimer m_timeout;
    bool m_running = false;  // a text is being made; done() is due
    bool m_prepared = false; // started ahead of its text
    Settings m_preparedSettings;
};
