#include "speech/AudioPlayer.h"

#include "speech/AudioSinks.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cstdio>
#include <utility>

namespace {

// How often the device is fed and its position read while anything is queued.
constexpr int kFeedMs = 10;
// A device that neither takes nor plays audio for this long, though it has some to play and is not
// suspended, is taken for gone. Sound servers may stall for a second or two (a sink waking up after
// a stream was flushed), and a slow device is still a device.
constexpr qint64 kStallMs = 5000;
// Without a device, a new utterance looks for one again at most this often.
constexpr qint64 kRetryMs = 2000;
// An utterance counts as played when the device's position is this close to its end.
constexpr qint64 kEndSlackUs = 1000;

} // namespace

AudioPlayer::AudioPlayer(int sampleRate, QObject *parent) : QObject(parent), m_sampleRate(sampleRate)
{
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &AudioPlayer::pump);
    openDevice(false);
}

AudioPlayer::~AudioPlayer()
{
    closeDevice();
}

bool AudioPlayer::openDevice(bool retry)
{
    m_sinceProgress.start();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const char *why = nullptr;
    QAudioFormat format;
    format.setSampleRate(m_sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull())
        why = "none found";
    else if (!device.isFormatSupported(format))
        why = "it cannot play 16-bit mono audio";
    if (!why) {
        m_sink = AudioSinks::make(device, format);
        m_io = AudioSinks::startPush(m_sink);
        if (!m_io) {
            closeDevice();
            why = "it cannot be opened";
        }
    }
    if (why) {
        if (!retry)
            std::fprintf(stderr, "tolvane: no audio device (%s); speech is synthesized but not heard\n", why);
        return false;
    }
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioPlayer::onStateChanged);
    m_streamUs = 0;
    m_lastPlayedUs = 0;
    m_idleAtUs = 0;
    if (retry)
        std::fprintf(stderr, "tolvane: the audio device is back\n");
    m_everOpened = true;
    return true;
}

void AudioPlayer::closeDevice()
{
    AudioSinks::retire(std::exchange(m_sink, nullptr));
    m_io = nullptr;
}

void AudioPlayer::dropDevice(const char *why)
{
    closeDevice();
    std::fprintf(stderr, "tolvane: no audio device (%s); speech is synthesized but not heard\n", why);
    // What was written is lost with the device: the front utterance is timed from here, the rest
    // start over without it.
    for (Utterance &u : m_queue)
        u.endUs = -1;
    m_clock.start();
}

AudioPlayer::Utterance &AudioPlayer::entry(quint64 id)
{
    for (Utterance &u : m_queue) {
        if (u.id == id)
            return u;
    }
    // A new text: a device that went away may be back.
    if (!m_sink && m_everOpened && m_sinceProgress.elapsed() >= kRetryMs)
        openDevice(true);
    m_queue.append(Utterance{id, {}, 0, false, false, -1});
    return m_queue.last();
}

void AudioPlayer::append(quint64 id, const QByteArray &pcm)
{
    Utterance &u = entry(id);
    if (u.complete)
        return;
    u.pcm += pcm;
    pump();
}

void AudioPlayer::complete(quint64 id)
{
    entry(id).complete = true;
    pump();
}

void AudioPlayer::clear()
{
    m_queue.clear();
    m_tick.stop();
    if (!m_sink)
        return;
    // Audio still in the device is dropped with its stream; a device that has played everything
    // keeps its stream, so the next text starts at once.
    if (m_idleAtUs >= m_streamUs || m_sink->processedUSecs() + kEndSlackUs >= m_streamUs)
        return;
    closeDevice();
    openDevice(false);
}

qint64 AudioPlayer::durationUs(qsizetype bytes) const
{
    return m_sampleRate > 0 ? qint64(bytes) / 2 * 1000000 / m_sampleRate : 0;
}

void AudioPlayer::finishFront()
{
    const quint64 id = m_queue.first().id;
    m_queue.removeFirst();
    emit finished(id);
}

void AudioPlayer::pump()
{
    // Signals below may lead back here; the outer call finishes the work.
    if (m_pumping)
        return;
    m_pumping = true;
    m_tick.stop();
    if (m_sink && !pumpDevice())
        dropDevice("it took no audio for several seconds");
    if (!m_sink)
        pumpClock();
    m_pumping = false;
}

bool AudioPlayer::pumpDevice()
{
    const qint64 playedUs = m_sink->processedUSecs();
    if (playedUs > m_lastPlayedUs) {
        m_lastPlayedUs = playedUs;
        m_sinceProgress.restart();
    }
    // Write what the device takes, utterance after utterance, so one follows the other without a gap.
    bool waiting = false;
    for (Utterance &u : m_queue) {
        if (u.written < u.pcm.size()) {
            const qsizetype room = qMin<qsizetype>(m_sink->bytesFree(), u.pcm.size() - u.written) & ~qsizetype(1);
            const qint64 n = room > 0 ? m_io->write(u.pcm.constData() + u.written, room) : 0;
            if (n > 0) {
                u.written += n;
                m_streamUs += durationUs(n);
                m_sinceProgress.restart();
            }
        }
        if (u.written < u.pcm.size()) {
            waiting = true;
            break;
        }
        if (!u.complete)
            break;
        if (u.endUs < 0)
            u.endUs = m_streamUs;
    }
    // The device says how far it has played; when it ran dry it had played all it was given then.
    // An utterance starts, as far as listeners know, when it is in front and being played: the one
    // before has been told to end first, though its successor's audio went out behind it already.
    const qint64 doneUs = qMax(playedUs + kEndSlackUs, m_idleAtUs);
    while (!m_queue.isEmpty()) {
        Utterance &front = m_queue.first();
        if (!front.started && front.written > 0) {
            front.started = true;
            const quint64 id = front.id;
            emit started(id);
            // A listener may have changed the queue, or cleared it and the stream with it.
            if (!m_sink)
                return true;
            continue;
        }
        if (front.endUs < 0 || front.endUs > doneUs)
            break;
        finishFront();
        if (!m_sink)
            return true;
    }
    if (m_queue.isEmpty())
        return true;
    const bool unplayed = waiting || doneUs < m_streamUs;
    if (!unplayed || m_sink->state() == QAudio::SuspendedState)
        m_sinceProgress.restart();
    else if (m_sinceProgress.elapsed() > kStallMs)
        return false;
    m_tick.start(kFeedMs);
    return true;
}

void AudioPlayer::pumpClock()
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
            m_clock.start();
            // A listener may change the queue: look at its front again.
            const quint64 id = u.id;
            emit started(id);
            continue;
        }
        if (!u.complete)
            break;
        const qint64 dueMs = durationUs(u.pcm.size()) / 1000 - m_clock.elapsed();
        if (dueMs > 0) {
            m_tick.start(int(dueMs));
            break;
        }
        finishFront();
        if (!m_queue.isEmpty())
            m_clock.start();
    }
}

void AudioPlayer::onStateChanged(QAudio::State state)
{
    if (state == QAudio::IdleState) {
        m_idleAtUs = m_streamUs;
        pump();
    } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError &&
               m_sink->error() != QAudio::UnderrunError) {
        // The sound server went away: keep the pace without it rather than wait for the watchdog.
        dropDevice("it stopped working");
        pump();
    }
}
