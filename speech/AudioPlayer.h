#pragma once

#include <QAudio>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class QAudioSink;
class QIODevice;

// Plays utterances of 16-bit mono audio one after another on the default audio output, as their
// pieces arrive, with no gap between them. Without an audio device it drops the audio but still
// starts and ends each utterance when it would have been heard, so the program keeps the pace of
// real speech; a device that went away is looked for again when the next utterance comes.
// Lives on the UI thread.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayer(int sampleRate, QObject *parent = nullptr);
    ~AudioPlayer() override;

    bool hasDevice() const { return m_sink != nullptr; }
    // More audio for utterance `id`; utterances play in the order they first appear.
    void append(quint64 id, const QByteArray &pcm);
    // Utterance `id` has no more audio coming (it may have had none at all).
    void complete(quint64 id);
    // Silences the output at once and forgets every utterance, without events.
    void clear();

signals:
    void started(quint64 id);
    void finished(quint64 id);

private:
    struct Utterance {
        quint64 id = 0;
        QByteArray pcm;
        qsizetype written = 0;
        bool complete = false;
        bool started = false;
        // Where its audio ends in the device's stream, in microseconds of audio; -1 until all is written.
        qint64 endUs = -1;
    };

    Utterance &entry(quint64 id);
    void pump();
    bool pumpDevice();
    void pumpClock();
    void finishFront();
    qint64 durationUs(qsizetype bytes) const;
    // Opens a fresh stream on the default output; false (and no sink) when there is none. A retry
    // after the device was lost reports only success; any other attempt reports only failure.
    bool openDevice(bool retry);
    void closeDevice();
    // The device failed: go on without it, timing utterances by their length.
    void dropDevice(const char *why);
    void onStateChanged(QAudio::State state);

    int m_sampleRate;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    bool m_everOpened = false;
    QList<Utterance> m_queue;
    // Microseconds of audio written to the current stream.
    qint64 m_streamUs = 0;
    // Since the device last took audio or played some; a device with nothing new for long is lost.
    QElapsedTimer m_sinceProgress;
    qint64 m_lastPlayedUs = 0;
    // The stream position when the device last ran dry: everything before it has been heard.
    qint64 m_idleAtUs = 0;
    QElapsedTimer m_clock; // without a device: since the utterance in front began
    QTimer m_tick;         // feeds the device and ends utterances on time
    bool m_pumping = false;
};
