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
// pieces arrive. Without an audio device it drops the audio but still starts and ends each utterance
// when it would have been heard, so the program keeps the pace of real speech.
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
    };

    Utterance &entry(quint64 id);
    void pump();
    void feed(Utterance &u);
    void onStateChanged(QAudio::State state);
    qint64 durationMs(qsizetype bytes) const;
    bool openDevice();
    // The device failed: go on without it, timing utterances by their length.
    void dropDevice(const char *why);

    int m_sampleRate;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QList<Utterance> m_queue;
    QElapsedTimer m_clock; // since the utterance in front began playing
    QTimer m_tick;         // feeds the device and ends utterances on time
    bool m_drained = false;
    bool m_pumping = false;
};
