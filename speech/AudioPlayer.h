#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class AudioChannel;

// Plays utterances of 16-bit mono audio one after another on the sound server's default output (or
// the one the user moved the program to), as their pieces arrive, with no gap between them. The
// audio is handed to a stream on the audio thread (SoundServer, AudioStream): nothing here waits on
// the server. Without a server, or while it is away, each utterance still starts and ends when it
// would have been heard, so the program keeps the pace of real speech; when the server is back, so
// is the sound. Lives on the UI thread; its events come from the event loop, never inside a call.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayer(int sampleRate, QObject *parent = nullptr);
    ~AudioPlayer() override;

    // A sound server answers now.
    static bool hasDevice();
    // For how long a sound server has answered and played without a loss, in milliseconds; -1 while
    // none does.
    static qint64 playingForMs();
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
    void deliver(bool finished, quint64 generation, quint64 id);

    std::shared_ptr<AudioChannel> m_channel;
    // Raised by each clear(): events of the utterances before it are dropped.
    quint64 m_generation = 0;
    // With no audio thread at all, each utterance simply ends once complete.
    bool m_threadless = false;
};
