#include "speech/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cstdio>

namespace
{

// How often the device is fed while an utterance is being written to it.
constexpr int kFeedMs = 10;
// How long past its length an utterance may go before it counts as played though the device never said so.
constexpr int kDeviceGraceMs = 1500;

void sayNoDeviceOnce(const char *why)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "tolvane: no audio device (%s); speech is synthesized but not heard\n", why);
}

} // namespace

AudioPlayer::AudioPlayer(int sampleRate, QObject *parent) : QObject(parent), m_sampleRate(sampleRate)
{
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &AudioPlayer::pump);

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        sayNoDeviceOnce("none found");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(m_sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        sayNoDeviceOnce("it cannot play 16-bit mono audio");
        return;
    }
    m_sink = new QAudioSink(device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioPlayer::onStateChanged);
    if (!openDevice())
        dropDevice("it cannot be opened");
}

AudioPlayer::~AudioPlayer()
{
    if (m_sink)
        m_sink->stop();
}

void AudioPlayer::dropDevice(const char *why)
{
    m_sink->disconnect(this);
    m_sink->deleteLater();
    m_sink = nullptr;
    m_io = nullptr;
    sayNoDeviceOnce(why);
}

bool AudioPlayer::openDevice()
{
    m_io = m_sink->start();
    // A missing device fails at once, without a state change.
    if (!m_io || m_sink->error() != QAudio::NoError) {
        m_io = nullptr;
        return false;
    }
    return true;
}

AudioPlayer::Utterance &AudioPlayer::entry(quint64 id)
{
    for (Utterance &u : m_queue) {
        if (u.id == id)
            return u;
    }
    m_queue.append(Utterance{id, {}, 0, false, false});
    return m_queue.last();
}

void AudioPlayer::append(quint64 id, const QByteArray &pcm)
{
    Utterance &u = entry(id);
    if (u.complete)
        return;
    u.pcm += pcm;
    if (m_queue.first().id == id)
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
    if (m_sink) {
        // Dropping the device's buffer is what silences it at once.
        m_sink->stop();
        if (!openDevice())
            dropDevice("it cannot be opened again");
    }
}

qint64 AudioPlayer::durationMs(qsizetype bytes) const
{
    return m_sampleRate > 0 ? qint64(bytes) / 2 * 1000 / m_sampleRate : 0;
}

void AudioPlayer::feed(Utterance &u)
{
    const qsizetype room = qMin<qsizetype>(m_sink->bytesFree(), u.pcm.size() - u.written);
    if (room <= 0)
        return;
    const qint64 n = m_io->write(u.pcm.constData() + u.written, room & ~qsizetype(1));
    if (n > 0) {
        u.written += n;
        m_drained = false;
    }
}

void AudioPlayer::pump()
{
    // Signals below may lead back here; the outer call finishes the work.
    if (m_pumping)
        return;
    m_pumping = true;
    m_tick.stop();
    while (!m_queue.isEmpty()) {
        Utterance &u = m_queue.first();
        if (!u.started) {
            if (u.pcm.isEmpty()) {
                if (!u.complete)
                    break;
                // Nothing to hear: it ends without having started.
                const quint64 id = u.id;
                m_queue.removeFirst();
                emit finished(id);
                continue;
            }
            u.started = true;
            m_drained = false;
            m_clock.start();
            emit started(u.id);
        }
        const qint64 length = durationMs(u.pcm.size());
        qint64 dueMs = 0;
        if (m_sink) {
            feed(u);
            if (u.written < u.pcm.size() && m_clock.elapsed() > length + kDeviceGraceMs) {
                dropDevice("it stopped taking audio");
                continue;
            }
            if (u.written < u.pcm.size()) {
                m_tick.start(kFeedMs);
                break;
            }
            if (!u.complete)
                break;
            // The device says when it has played everything; the clock is only a fallback.
            dueMs = m_drained ? 0 : length + kDeviceGraceMs - m_clock.elapsed();
        } else {
            if (!u.complete)
                break;
            dueMs = length - m_clock.elapsed();
        }
        if (dueMs > 0) {
            m_tick.start(int(dueMs));
            break;
        }
        const quint64 id = u.id;
        m_queue.removeFirst();
        emit finished(id);
    }
    m_pumping = false;
}

void AudioPlayer::onStateChanged(QAudio::State state)
{
    if (state == QAudio::IdleState) {
        m_drained = true;
        pump();
    } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError &&
               m_sink->error() != QAudio::UnderrunError) {
        // The sound server went away: keep the pace without it rather than wait for the watchdog.
        dropDevice("it stopped working");
        pump();
    }
}
