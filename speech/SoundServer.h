#pragma once

#include "speech/UnheardTime.h"

#include <QtGlobal>

#include <pulse/mainloop-api.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioChannel;
class AudioStream;
class QObject;
struct pa_context;
struct pa_server_info;
struct pa_threaded_mainloop;

// The program's one connection to the sound server (PulseAudio, or PipeWire's server of the same
// protocol), on an audio thread of its own: libpulse's threaded main loop. The UI thread hands it
// players' channels and wakes it; it never calls into the server and never waits for the audio
// thread.
//
// The server may be there at start or come later, go away, restart or stop answering (a stopped
// process, a socket that accepts and never answers): the connection is tried again without end, a
// moment after each failure, and each stream is made again once it is back; meanwhile the streams
// time their audio by its length. The time audio waits with nothing heard (not played) is added up
// across utterances and the stops between them, however fast keys cut them short, from the last
// sound heard: at two seconds the connection is given up and tried afresh, and that loss is told
// once (VoiceLoss), as is the return after it: once the server answers again, or, when the server
// answered all along and played nothing (a stopped or suspended output), once audio is heard again.
class SoundServer
{
public:
    // UI thread: made on first use; the audio thread ends when the application does.
    static SoundServer &instance();

    // UI thread.
    void attach(const std::shared_ptr<AudioChannel> &channel);
    // A channel has orders, or was closed.
    void wake();
    // A server answers now.
    bool isConnected() const { return m_connected.load(); }
    // False when no audio thread could be made: nothing is played or timed.
    bool isRunning() const { return !m_stopped.load(); }
    // Any thread: for how long a server has answered and played without a loss, in microseconds; -1
    // while none does.
    qint64 playingForUs() const;

    // Audio thread, for the streams.
    pa_context *context() const { return m_up ? m_context : nullptr; }
    // No server is there (the last attempt failed, or the one there was given up).
    bool isDown() const { return m_down; }
    static qint64 nowUs();
    // `stream` was moved to another output by the user: its siblings follow, and every stream made
    // from now on (a new voice's, or one made again after an outage) starts there.
    void followMove(const AudioStream *stream);
    // The output the user moved the voice to while the program runs; null for the server's choice.
    const char *chosenSink() const { return m_chosenSink.empty() ? nullptr : m_chosenSink.c_str(); }
    // That output is no longer there: the server chooses again.
    void forgetChosenSink() { m_chosenSink.clear(); }
    void scheduleTick();

private:
    SoundServer();
    ~SoundServer() = delete;

    static void onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    static void onTick(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    static void onRetry(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    static void onContextState(pa_context *context, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    void takeArrivals();
    void pumpAll();
    void connect();
    void up();
    // The connection failed or was given up: every stream times its audio, and a new attempt comes.
    void down(int retryMs);
    void dropContext();
    void unheard();
    void stopThread();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;
    int m_wakeFd = -1;
    int m_tickFd = -1;
    int m_retryFd = -1;
    // Audio thread only.
    pa_context *m_context = nullptr;
    bool m_up = false;
    bool m_down = false;
    bool m_tickArmed = false;
    bool m_lostTold = false;
    // The loss was found on a server that answered: its return is told once audio is heard, not
    // when it answers again.
    bool m_backWhenHeard = false;
    // Audio was heard since the server was last told back (or ever).
    bool m_heardSinceBack = true;
    UnheardTime m_unheard;
    int m_backoffMs = 0;
    std::string m_chosenSink;
    std::vector<std::unique_ptr<AudioStream>> m_streams;
    // Handed over by the UI thread.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<AudioChannel>> m_arrivals;
    std::atomic<bool> m_connected{false};
    // Since when a server has answered and played without a loss; -1 while none does.
    std::atomic<qint64> m_playingSinceUs{-1};
    std::atomic<bool> m_stopped{false};
};
