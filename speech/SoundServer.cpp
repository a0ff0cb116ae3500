#include "speech/SoundServer.h"

#include "speech/AudioChannel.h"
#include "speech/AudioStream.h"
#include "speech/VoiceLoss.h"

#include <QCoreApplication>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// How often the streams are fed and their positions read while any has audio.
constexpr qint64 kTickUs = 10000;
// Audio that has waited this long unheard means the server is gone or has stopped answering.
constexpr qint64 kUnheardUs = 2000000;
// After a failed attempt the next comes after a pause that doubles up to the last, so a server that
// is back is found within half a second, however long it was away.
constexpr int kFirstRetryMs = 100;
constexpr int kLastRetryMs = 500;
// An attempt the server has not answered in this long (a stopped server, a socket nobody serves) is
// given up for a new one.
constexpr qint64 kAttemptUs = 2000000;

// Timers are timerfds on the monotonic clock, so a change of the wall clock never holds them up.
void arm(int fd, qint64 us)
{
    itimerspec due{};
    due.it_value.tv_sec = time_t(us / 1000000);
    due.it_value.tv_nsec = long(us % 1000000) * 1000;
    if (us <= 0)
        due.it_value.tv_nsec = 1;
    timerfd_settime(fd, 0, &due, nullptr);
}

void disarm(int fd)
{
    itimerspec due{};
    timerfd_settime(fd, 0, &due, nullptr);
}

void drain(int fd)
{
    quint64 count = 0;
    while (read(fd, &count, sizeof count) == ssize_t(sizeof count)) {
    }
}

} // namespace

SoundServer &SoundServer::instance()
{
    // Never freed: its thread ends with the application, and what it holds goes with the process.
    static SoundServer *server = new SoundServer;
    return *server;
}

SoundServer::SoundServer()
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_tickFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_retryFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_loop = pa_threaded_mainloop_new();
    if (m_wakeFd < 0 || m_tickFd < 0 || m_retryFd < 0 || !m_loop) {
        std::fprintf(stderr, "tolvane: no audio thread could be made; speech is synthesized but not heard\n");
        m_stopped = true;
        return;
    }
    // Set up before the thread runs, so nothing here needs its lock.
    m_api = pa_threaded_mainloop_get_api(m_loop);
    m_api->io_new(m_api, m_wakeFd, PA_IO_EVENT_INPUT, &SoundServer::onWake, this);
    m_api->io_new(m_api, m_tickFd, PA_IO_EVENT_INPUT, &SoundServer::onTick, this);
    m_api->io_new(m_api, m_retryFd, PA_IO_EVENT_INPUT, &SoundServer::onRetry, this);
    arm(m_retryFd, 0);
    pa_threaded_mainloop_set_name(m_loop, "audio");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        std::fprintf(stderr, "tolvane: no audio thread could be started; speech is synthesized but not heard\n");
        m_stopped = true;
        return;
    }
    // The thread stops before the application's objects go, so no event is posted to them after.
    qAddPostRoutine([] { instance().stopThread(); });
}

void SoundServer::stopThread()
{
    if (!m_stopped.exchange(true))
        pa_threaded_mainloop_stop(m_loop);
}

qint64 SoundServer::nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 SoundServer::playingForUs() const
{
    const qint64 since = m_playingSinceUs.load();
    return since < 0 ? -1 : nowUs() - since;
}

void SoundServer::attach(const std::shared_ptr<AudioChannel> &channel)
{
    {
        std::lock_guard lock(m_mutex);
        m_arrivals.push_back(channel);
    }
    wake();
}

void SoundServer::wake()
{
    if (m_stopped)
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void SoundServer::onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    drain(fd);
    auto *s = static_cast<SoundServer *>(self);
    s->takeArrivals();
    s->pumpAll();
}

void SoundServer::onTick(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    drain(fd);
    static_cast<SoundServer *>(self)->pumpAll();
}

void SoundServer::scheduleTick()
{
    m_tickArmed = true;
    arm(m_tickFd, 0);
}

void SoundServer::takeArrivals()
{
    std::vector<std::shared_ptr<AudioChannel>> arrivals;
    {
        std::lock_guard lock(m_mutex);
        arrivals.swap(m_arrivals);
    }
    for (const std::shared_ptr<AudioChannel> &channel : arrivals) {
        m_streams.push_back(std::make_unique<AudioStream>(*this, channel));
        if (m_up)
            m_streams.back()->connect(m_context);
    }
}

void SoundServer::pumpAll()
{
    const qint64 now = nowUs();
    std::erase_if(m_streams, [](const std::unique_ptr<AudioStream> &s) { return s->isClosed(); });
    bool busy = false;
    bool waits = false;
    bool heard = false;
    for (const std::unique_ptr<AudioStream> &s : m_streams) {
        busy = s->pump(now) || busy;
        waits = waits || s->waits();
        heard = heard || s->heard();
    }
    const qint64 unheardUs = m_unheard.update(now, waits, heard);
    m_heardSinceBack = m_heardSinceBack || heard;
    if (heard && m_lostTold && m_backWhenHeard) {
        m_lostTold = false;
        m_backWhenHeard = false;
        m_playingSinceUs = now;
        VoiceLoss::post(VoiceLoss::Path::SoundServer, true);
    }
    if (unheardUs >= kUnheardUs)
        unheard();
    if (busy)
        arm(m_tickFd, kTickUs);
    else if (m_tickArmed)
        disarm(m_tickFd);
    m_tickArmed = busy;
}

void SoundServer::onRetry(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    drain(fd);
    auto *s = static_cast<SoundServer *>(self);
    if (!s->m_context) {
        s->connect();
    } else if (!s->m_up) {
        // Not answered in time: another attempt.
        s->dropContext();
        s->down(0);
    }
}

void SoundServer::connect()
{
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tolvane");
    m_context = pa_context_new_with_proplist(m_api, "Tolvane", properties);
    pa_proplist_free(properties);
    if (!m_context) {
        down(m_backoffMs = qBound(kFirstRetryMs, m_backoffMs * 2, kLastRetryMs));
        return;
    }
    pa_context_set_state_callback(m_context, &SoundServer::onContextState, this);
    // The server is found as every client finds it (PULSE_SERVER, the session's socket); none is
    // started by this program.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (m_context) {
            dropContext();
            down(m_backoffMs = qBound(kFirstRetryMs, m_backoffMs * 2, kLastRetryMs));
        }
        return;
    }
    arm(m_retryFd, kAttemptUs);
}

void SoundServer::onContextState(pa_context *context, void *self)
{
    auto *s = static_cast<SoundServer *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        s->up();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->dropContext();
        s->down(s->m_backoffMs = qBound(kFirstRetryMs, s->m_backoffMs * 2, kLastRetryMs));
        break;
    default:
        break;
    }
}

void SoundServer::up()
{
    disarm(m_retryFd);
    m_up = true;
    m_down = false;
    m_backoffMs = 0;
    m_connected = true;
    m_unheard.restart(nowUs());
    if (m_lostTold && !m_backWhenHeard) {
        m_lostTold = false;
        m_heardSinceBack = false;
        VoiceLoss::post(VoiceLoss::Path::SoundServer, true);
    }
    if (!m_lostTold)
        m_playingSinceUs = nowUs();
    for (const std::unique_ptr<AudioStream> &s : m_streams)
        s->connect(m_context);
    scheduleTick();
}

void SoundServer::down(int retryMs)
{
    m_playingSinceUs = -1;
    m_up = false;
    m_down = true;
    m_connected = false;
    for (const std::unique_ptr<AudioStream> &s : m_streams)
        s->disconnect();
    arm(m_retryFd, qint64(retryMs) * 1000);
    scheduleTick();
}

void SoundServer::dropContext()
{
    for (const std::unique_ptr<AudioStream> &s : m_streams)
        s->disconnect();
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void SoundServer::unheard()
{
    // Told once for each loss; a server that answers and still plays nothing is not told again
    // until something has been heard.
    m_playingSinceUs = -1;
    if (!m_lostTold && m_heardSinceBack) {
        m_lostTold = true;
        m_backWhenHeard = m_up;
        VoiceLoss::post(VoiceLoss::Path::SoundServer, false);
    }
    // A server that stopped answering, or a first attempt never answered, is given up for a new one.
    if (m_up || !m_down) {
        dropContext();
        m_backoffMs = 0;
        down(kFirstRetryMs);
        m_unheard.restart(nowUs());
    }
}

void SoundServer::onServerInfo(pa_context *, const pa_server_info *info, void *self)
{
    auto *s = static_cast<SoundServer *>(self);
    if (info && info->default_sink_name && s->m_chosenSink == info->default_sink_name)
        s->m_chosenSink.clear();
}

void SoundServer::followMove(const AudioStream *moved)
{
    pa_stream *stream = moved->stream();
    if (!stream || !m_up)
        return;
    if (const char *name = pa_stream_get_device_name(stream)) {
        m_chosenSink = name;
        // A move onto the default output (the user's, or the server's own when its default changes)
        // chooses no output: the streams made from now on follow the default again.
        if (pa_operation *info = pa_context_get_server_info(m_context, &SoundServer::onServerInfo, this))
            pa_operation_unref(info);
    }
    const uint32_t sink = pa_stream_get_device_index(stream);
    for (const std::unique_ptr<AudioStream> &s : m_streams) {
        pa_stream *other = s->stream();
        if (!other || other == stream || pa_stream_get_device_index(other) == sink)
            continue;
        if (pa_operation *move =
                pa_context_move_sink_input_by_index(m_context, pa_stream_get_index(other), sink, nullptr, nullptr))
            pa_operation_unref(move);
    }
}
