#include "speech/AudioStream.h"

#include "speech/SoundServer.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The stream's buffer on the server: enough to ride out an audio thread held up for a moment; a stop
// flushes it, and the server drops what the output had taken of it.
constexpr qint64 kBufferUs = 100000;
// The server asks for more once this much has been played, and starts playing once this much is
// there (an utterance's end starts it whatever its length).
constexpr qint64 kRequestUs = 20000;
constexpr qint64 kPrebufferUs = 20000;
// How often the server is asked how far it has played while anything is queued.
constexpr qint64 kTimingEveryUs = 10000;
// An utterance counts as played when the stream's position is this close to its end.
constexpr qint64 kEndSlackUs = 1000;
// A stream the server ended while it still answers (a user's command, an output gone) is made again
// after this.
constexpr qint64 kRemakeUs = 500000;
constexpr qint64 kUnknown = std::numeric_limits<qint64>::min();

} // namespace

AudioStream::AudioStream(SoundServer &server, std::shared_ptr<AudioChannel> channel)
    : m_server(server), m_channel(std::move(channel))
{
    m_mode = server.isDown() ? Mode::Clock : Mode::Waiting;
}

AudioStream::~AudioStream()
{
    dropStream();
}

qint64 AudioStream::usOf(qint64 bytes) const
{
    return m_channel->sampleRate() > 0 ? bytes / 2 * 1000000 / m_channel->sampleRate() : 0;
}

qint64 AudioStream::bytesOf(qint64 us) const
{
    return us * m_channel->sampleRate() / 1000000 * 2;
}

void AudioStream::connect(pa_context *context)
{
    if (m_stream || m_channel->sampleRate() <= 0)
        return;
    pa_sample_spec sampleFormat;
    sampleFormat.format = PA_SAMPLE_S16NE;
    sampleFormat.rate = uint32_t(m_channel->sampleRate());
    sampleFormat.channels = 1;
    m_stream = pa_stream_new(context, "Speech", &sampleFormat, nullptr);
    if (!m_stream) {
        m_retryAtUs = SoundServer::nowUs() + kRemakeUs;
        return;
    }
    pa_stream_set_state_callback(m_stream, &AudioStream::onState, this);
    pa_stream_set_moved_callback(m_stream, &AudioStream::onMoved, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(bytesOf(kBufferUs));
    attr.prebuf = uint32_t(bytesOf(kPrebufferUs));
    attr.minreq = uint32_t(bytesOf(kRequestUs));
    attr.fragsize = uint32_t(-1);
    // The output the user moved the voice to while the program runs, else none named: the server's
    // default, or the output it restores for this program.
    const auto flags = pa_stream_flags_t(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    const char *sink = m_server.chosenSink();
    m_named = sink != nullptr;
    if (pa_stream_connect_playback(m_stream, sink, &attr, flags, nullptr, nullptr) < 0) {
        dropStream();
        m_retryAtUs = SoundServer::nowUs() + kRemakeUs;
    }
}

void AudioStream::disconnect()
{
    toClock(SoundServer::nowUs());
    dropStream();
}

void AudioStream::dropStream()
{
    if (m_timing) {
        pa_operation_cancel(m_timing);
        pa_operation_unref(m_timing);
        m_timing = nullptr;
    }
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_ready = false;
}

void AudioStream::onState(pa_stream *stream, void *self)
{
    auto *s = static_cast<AudioStream *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        s->m_ready = true;
        s->toStream();
        s->m_server.scheduleTick();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: {
        // The output named for it is gone (unplugged, or not there on a server started again): made
        // again at once on the server's own choice.
        const bool noSink = s->m_named && pa_context_errno(pa_stream_get_context(stream)) == PA_ERR_NOENTITY;
        if (noSink)
            s->m_server.forgetChosenSink();
        s->disconnect();
        s->m_retryAtUs = SoundServer::nowUs() + (noSink ? 0 : kRemakeUs);
        s->m_server.scheduleTick();
        break;
    }
    default:
        break;
    }
}

void AudioStream::onMoved(pa_stream *, void *self)
{
    auto *s = static_cast<AudioStream *>(self);
    s->m_server.followMove(s);
}

void AudioStream::onTiming(pa_stream *, int, void *self)
{
    auto *s = static_cast<AudioStream *>(self);
    if (s->m_timing) {
        pa_operation_unref(s->m_timing);
        s->m_timing = nullptr;
    }
}

void AudioStream::toClock(qint64 nowUs)
{
    if (m_mode == Mode::Clock)
        return;
    const bool fromStream = m_mode == Mode::Stream;
    m_mode = Mode::Clock;
    // What was written is lost with the stream: the utterance in front goes on from what was heard of
    // it, the rest start over.
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        Utterance &u = m_queue[i];
        if (i > 0)
            u.written = 0;
        else if (fromStream)
            u.written = u.startAt == kUnknown ? 0 : std::clamp<qint64>(m_playedBytes - u.startAt, 0, u.written) & ~1;
        u.startAt = kUnknown;
        u.endAt = kUnknown;
    }
    if (!m_queue.isEmpty())
        m_clockStartUs = nowUs - usOf(m_queue.first().written);
}

void AudioStream::toStream()
{
    const bool fromClock = m_mode == Mode::Clock;
    m_mode = Mode::Stream;
    m_streamBytes = 0;
    m_playedBytes = 0;
    m_flushed = false;
    const qint64 nowUs = SoundServer::nowUs();
    // The utterance in front goes on from where its time had reached.
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        Utterance &u = m_queue[i];
        const bool resumed = i == 0 && fromClock && u.started;
        u.written = resumed ? qMin<qint64>(u.pcm.size(), bytesOf(nowUs - m_clockStartUs)) & ~1 : 0;
        u.startAt = kUnknown;
        u.endAt = kUnknown;
    }
}

AudioStream::Utterance &AudioStream::entry(quint64 id)
{
    for (Utterance &u : m_queue) {
        if (u.id == id)
            return u;
    }
    Utterance u;
    u.id = id;
    u.startAt = kUnknown;
    u.endAt = kUnknown;
    m_queue.append(u);
    return m_queue.last();
}

void AudioStream::take()
{
    for (AudioChannel::Order &order : m_channel->take()) {
        switch (order.kind) {
        case AudioChannel::Kind::Append: {
            Utterance &u = entry(order.id);
            if (!u.complete)
                u.pcm += order.pcm;
            break;
        }
        case AudioChannel::Kind::Complete:
            entry(order.id).complete = true;
            break;
        case AudioChannel::Kind::Clear:
            clear(order.id);
            break;
        }
    }
}

void AudioStream::clear(quint64 generation)
{
    m_generation = generation;
    // Everything before has been played once the queue is empty; else it is dropped from the server's
    // buffer and the output at once.
    if (!m_queue.isEmpty() && m_mode == Mode::Stream && m_stream) {
        if (pa_operation *flush = pa_stream_flush(m_stream, nullptr, nullptr)) {
            pa_operation_unref(flush);
            m_flushed = true;
        }
    }
    m_queue.clear();
}

void AudioStream::post(bool finished, quint64 id)
{
    m_channel->post({finished, m_generation, id});
}

void AudioStream::finishFront()
{
    const quint64 id = m_queue.first().id;
    m_queue.removeFirst();
    post(true, id);
}

bool AudioStream::pump(qint64 nowUs)
{
    take();
    if (!m_stream && nowUs >= m_retryAtUs) {
        if (pa_context *context = m_server.context())
            connect(context);
    }
    if (m_mode == Mode::Waiting && m_server.isDown())
        toClock(nowUs);
    bool progress = false;
    switch (m_mode) {
    case Mode::Stream:
        m_waits = pumpStream(nowUs, progress);
        break;
    case Mode::Clock:
        m_waits = pumpClock(nowUs);
        break;
    case Mode::Waiting:
        m_waits = std::any_of(m_queue.cbegin(), m_queue.cend(), [](const Utterance &u) { return !u.pcm.isEmpty(); });
        break;
    }
    m_heard = progress;
    return !m_queue.isEmpty();
}

void AudioStream::write()
{
    size_t room = pa_stream_writable_size(m_stream);
    if (room == size_t(-1))
        room = 0;
    // Utterance after utterance, so one follows the other without a gap.
    for (Utterance &u : m_queue) {
        if (u.startAt == kUnknown)
            u.startAt = m_streamBytes - u.written;
        const qsizetype n = qMin<qsizetype>(qsizetype(room), u.pcm.size() - u.written) & ~qsizetype(1);
        if (n > 0 &&
            pa_stream_write(m_stream, u.pcm.constData() + u.written, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) == 0) {
            u.written += n;
            m_streamBytes += n;
            room -= size_t(n);
        }
        if (u.written < u.pcm.size() || !u.complete)
            break;
        if (u.endAt == kUnknown) {
            u.endAt = m_streamBytes;
            // A short utterance, or the end of one, plays without waiting for the stream to fill.
            if (pa_operation *trigger = pa_stream_trigger(m_stream, nullptr, nullptr))
                pa_operation_unref(trigger);
        }
    }
}

bool AudioStream::pumpStream(qint64 nowUs, bool &progress)
{
    // Only what the server has played counts as heard: a server that takes audio and plays none of it
    // (a stalled or suspended output) is as silent as one that is gone.
    write();
    // The server says how much of what was written it has yet to play, the output's own buffer
    // included; unknown for a moment after a flush.
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(m_stream, &latency, &negative) == 0) {
        const qint64 played = m_streamBytes - (negative ? 0 : bytesOf(qint64(latency)));
        if (std::exchange(m_flushed, false)) {
            // What the flush dropped was never played, though the position leaps past it: a key that
            // cuts a text short on an output that plays nothing is no sound.
            m_playedBytes = played;
        } else if (played > m_playedBytes) {
            // A sample or two is the rounding of the latency, not sound.
            progress = played - m_playedBytes >= bytesOf(kEndSlackUs);
            m_playedBytes = played;
        }
    }
    if (!m_timing && !m_queue.isEmpty() && nowUs - m_timingAtUs >= kTimingEveryUs) {
        m_timing = pa_stream_update_timing_info(m_stream, &AudioStream::onTiming, this);
        m_timingAtUs = nowUs;
    }
    // An utterance starts, as far as listeners know, when it is in front and being played: the one
    // before has been told to end first, though its successor's audio went out behind it already.
    const qint64 doneBytes = m_playedBytes + bytesOf(kEndSlackUs);
    while (!m_queue.isEmpty()) {
        Utterance &front = m_queue.first();
        if (!front.started && front.written > 0) {
            front.started = true;
            post(false, front.id);
            continue;
        }
        if (front.endAt == kUnknown || front.endAt > doneBytes)
            break;
        finishFront();
    }
    const bool unwritten =
        std::any_of(m_queue.cbegin(), m_queue.cend(), [](const Utterance &u) { return u.written < u.pcm.size(); });
    return !m_queue.isEmpty() && (unwritten || doneBytes < m_streamBytes);
}

bool AudioStream::pumpClock(qint64 nowUs)
{
    while (!m_queue.isEmpty()) {
        Utterance &u = m_queue.first();
        if (!u.started) {
            if (u.pcm.isEmpty()) {
                if (!u.complete)
                    break;
                // Nothing to hear: it ends without having started.
                finishFront();
                continue;
            }
            u.started = true;
            m_clockStartUs = nowUs - usOf(u.written);
            post(false, u.id);
            continue;
        }
        if (!u.complete || nowUs - m_clockStartUs < usOf(u.pcm.size()))
            break;
        finishFront();
    }
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [](const Utterance &u) { return !u.pcm.isEmpty(); });
}
