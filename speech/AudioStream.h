#pragma once

#include "speech/AudioChannel.h"

#include <QByteArray>
#include <QList>

#include <memory>

class SoundServer;
struct pa_context;
struct pa_operation;
struct pa_stream;

// One player's stream on the audio thread: the utterances its channel hands over, played one after
// another, with no gap between them, on a stream of the sound server that lasts as long as the
// player, so it stays on the output the user moved it to. It is made on that output once the user has
// moved a voice; before, with no output named, so the server's own choice (its default, or what it
// restores for this program) applies.
//
// Without a stream (no server yet, or the server gone) each utterance starts and ends when it would
// have been heard, timed by its length, so the program keeps the pace of real speech; once a stream
// is there again, the utterance in front goes on from where its time had reached.
class AudioStream
{
public:
    AudioStream(SoundServer &server, std::shared_ptr<AudioChannel> channel);
    ~AudioStream();
    AudioStream(const AudioStream &) = delete;
    AudioStream &operator=(const AudioStream &) = delete;

    bool isClosed() const { return m_channel->isClosed(); }
    // The server answers on `context`: the stream is made.
    void connect(pa_context *context);
    // The stream is gone with its server, or given up with it.
    void disconnect();
    // Takes the channel's orders, feeds the stream and tells what started and ended. True while it
    // has audio to play or time.
    bool pump(qint64 nowUs);
    // Audio waited to be heard at the last pump.
    bool waits() const { return m_waits; }
    // Audio was played at the last pump.
    bool heard() const { return m_heard; }
    pa_stream *stream() const { return m_ready ? m_stream : nullptr; }

private:
    struct Utterance {
        quint64 id = 0;
        QByteArray pcm;
        // Bytes given to the stream, or, timed by the clock, counted as heard.
        qsizetype written = 0;
        bool complete = false;
        bool started = false;
        // The stream's byte count where it begins and ends; -1 until known.
        qint64 startAt = -1;
        qint64 endAt = -1;
    };
    enum class Mode { Waiting, Stream, Clock };

    static void onState(pa_stream *stream, void *self);
    static void onMoved(pa_stream *stream, void *self);
    static void onTiming(pa_stream *stream, int success, void *self);
    void take();
    Utterance &entry(quint64 id);
    void clear(quint64 generation);
    void dropStream();
    void toClock(qint64 nowUs);
    void toStream();
    // Each returns whether the queue has audio not yet heard, and sets `progress` when some was.
    bool pumpStream(qint64 nowUs, bool &progress);
    bool pumpClock(qint64 nowUs);
    void write();
    void post(bool finished, quint64 id);
    void finishFront();
    qint64 bytesOf(qint64 us) const;
    qint64 usOf(qint64 bytes) const;

    SoundServer &m_server;
    std::shared_ptr<AudioChannel> m_channel;
    QList<Utterance> m_queue;
    quint64 m_generation = 0;
    Mode m_mode = Mode::Waiting;
    pa_stream *m_stream = nullptr;
    // The stream was made on an output named for it.
    bool m_named = false;
    bool m_ready = false;
    pa_operation *m_timing = nullptr;
    qint64 m_timingAtUs = 0;
    // Bytes written to the stream, and how many of them have been played, as last heard.
    qint64 m_streamBytes = 0;
    qint64 m_playedBytes = 0;
    // A flush went out: the next position read only places m_playedBytes, as no sound.
    bool m_flushed = false;
    // Timed by the clock: when the utterance in front would have begun.
    qint64 m_clockStartUs = 0;
    bool m_waits = false;
    bool m_heard = false;
    qint64 m_retryAtUs = 0;
};
