#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

// Listens to what a PrivatePulse's null sink plays: records its monitor with parec while it lives,
// and finds the stretches of sound in the recording. This is how a test knows a text was heard.
class SinkRecording
{
public:
    static constexpr int kRate = 16000;

    struct Span {
        qint64 startMs = 0;
        qint64 endMs = 0;
        qint64 lengthMs() const { return endMs - startMs; }
    };

    // Starts recording the monitor of `sink` ("null") of the server in PULSE_SERVER; why() tells when
    // it cannot.
    // With a latency the recording keeps close to real time, so sounds can be placed in time; but
    // the sink then wakes as often as the recorder asks, which hides a player's trouble with a
    // sink that sleeps long, as sinks do when only a player uses them.
    explicit SinkRecording(int latencyMs = 0, const QString &sink = QStringLiteral("null"));
    ~SinkRecording();
    SinkRecording(const SinkRecording &) = delete;
    SinkRecording &operator=(const SinkRecording &) = delete;

    QString why() const { return m_why; }
    // Takes in what parec has recorded so far; the recording goes on.
    void collect();
    // Milliseconds recorded so far (after collect()).
    qint64 recordedMs() const { return qint64(m_pcm.size() / 2) * 1000 / kRate; }
    const QByteArray &pcm() const { return m_pcm; }

    // Stretches of the recording where the sound stays above a whisper, joined across pauses
    // shorter than `joinMs`, and at least `minMs` long.
    QList<Span> sound(int joinMs = 300, int minMs = 60) const { return soundSpans(m_pcm, kRate, joinMs, minMs); }
    // Milliseconds of sound between two points of the recording.
    qint64 soundMsBetween(qint64 fromMs, qint64 toMs) const;
    // Waits until the recording holds everything played up to now and a second of quiet after it.
    void catchUp();
    // Waits until the sink has been quiet for `quietMs` up to now; false when it was not within
    // `timeoutMs`, or `goesOn` turned false (the player ended).
    bool waitForQuiet(int quietMs, int timeoutMs, const std::function<bool()> &goesOn);
    // Milliseconds from `fromMs` to the first sound after it, once that sound has ended (700 ms of
    // quiet after it); -1 when none came within a minute or `goesOn` turned false (the player ended).
    double firstSoundAfter(qint64 fromMs, const std::function<bool()> &goesOn);
    // Milliseconds from `fromMs` to the start of the first sound after it, without waiting for its
    // end; -1 when the recording reached `withinMs` past `fromMs` without one, or `goesOn` turned false.
    double soundStartAfter(qint64 fromMs, int withinMs, const std::function<bool()> &goesOn);
    // The same from now, once `act` (a key pressed) has been done; -1 when it failed.
    double soundStartAfterDoing(const std::function<bool()> &act, int withinMs, const std::function<bool()> &goesOn);
    // Milliseconds since the recorder was made, on the recording's own time line.
    qint64 nowMs() const { return m_since.elapsed() - qMax<qint64>(0, m_startMs); }

    // The same for any 16-bit mono audio, so a recording can be held against what was sent.
    static QList<Span> soundSpans(const QByteArray &pcm, int rate, int joinMs = 0, int minMs = 0);
    static qint64 soundMs(const QByteArray &pcm, int rate);

private:
    QProcess m_parec;
    QByteArray m_pcm;
    QString m_why;
    QElapsedTimer m_since;
    qint64 m_startMs = -1;
};
