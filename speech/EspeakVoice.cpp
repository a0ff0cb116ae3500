/*
 * Runs espeak-ng as a speech backend. speak() turns each job into an EspeakWorker job and queues
 * it on a thread of its own. The worker's audio and done signals come back here and go on to an
 * AudioPlayer unless their job is cancelled. Cancelling rests on one shared atomic id: stop()
 * raises it to the highest id queued so far, and the worker and both handlers drop every job at or
 * below it. When espeak-ng cannot start, no thread or player is made and every job finishes at
 * once.
 */
#include "speech/EspeakVoice.h"

#include "speech/AudioPlayer.h"
#include "speech/EspeakSynth.h"
#include "speech/EspeakWorker.h"

#include <QMetaObject>

#include <cmath>
#include <cstdio>
#include <limits>

EspeakVoice::EspeakVoice(QObject *parent) : VoiceBackend(parent)
{
    QString error;
    // On failure m_worker and m_player stay null, which is why hasAudioDevice() and stop() check
    // m_player.
    m_usable = EspeakSynth::initialize(&error);
    if (!m_usable) {
        std::fprintf(stderr, "tolvane: %s\n", qPrintable(error));
        return;
    }
    // The worker only reads m_cancelledThrough, from its own thread, which is why the id is
    // atomic.
    m_worker = new EspeakWorker(&m_cancelledThrough);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &EspeakWorker::audio, this, &EspeakVoice::onAudio);
    connect(m_worker, &EspeakWorker::done, this, &EspeakVoice::onDone);
    m_thread.setObjectName(QStringLiteral("espeak-ng"));
    m_thread.start();

    m_player = new AudioPlayer(EspeakSynth::sampleRate(), this);
    connect(m_player, &AudioPlayer::started, this, &EspeakVoice::started);
    connect(m_player, &AudioPlayer::finished, this, &EspeakVoice::finished);
}

EspeakVoice::~EspeakVoice()
{
    // A job still running sees itself cancelled: its sink returns false, synthesis stops early and
    // wait() returns soon after; the parentless worker is deleted only once its thread is gone.
    m_cancelledThrough = std::numeric_limits<quint64>::max();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

bool EspeakVoice::hasVoice(const QByteArray &voice) const
{
    return m_usable && EspeakSynth::hasVoice(voice);
}

bool EspeakVoice::hasAudioDevice() const
{
    return m_player && m_player->hasDevice();
}

VoiceBackend::Limits EspeakVoice::limits(SpeechEngine::Param param) const
{
    switch (param) {
    case SpeechEngine::Param::Pitch:
        return {0, 100, 50};
    case SpeechEngine::Param::Speed:
        return kSpeedLimits;
    case SpeechEngine::Param::Volume:
    case SpeechEngine::Param::Volume2:
        return {0, 200, 100};
    }
    return {};
}

int EspeakVoice::rateOf(int speed)
{
    // 490 words a minute at the top speed, made by libsonic, is about 2.7 times as fast as normal.
    constexpr double kFastest = 2.8;
    // For example, a factor of 2.8 gives lround(490.0) = 490, which lies inside 80 to 600 and is
    // kept.
    const int rate = int(std::lround(EspeakSynth::kNormalRate * speedFactor(speed, kFastest)));
    return qBound(EspeakSynth::kMinRate, rate, EspeakSynth::kMaxRate);
}

void EspeakVoice::speak(const Job &job)
{
    if (!m_usable) {
        // Queued, so finished arrives after speak() returns, as it would after real synthesis.
        QMetaObject::invokeMethod(
            this, [this, id = job.id] { emit finished(id); }, Qt::QueuedConnection);
        return;
    }
    // Keeps the highest id seen, so stop() cancels every job queued so far.
    m_lastId = qMax(m_lastId, job.id);
    EspeakWorker::Job work;
    work.id = job.id;
    work.text = job.text;
    work.settings.voice = job.voice;
    work.settings.rate = rateOf(job.speed);
    work.settings.pitch = job.pitch;
    work.settings.volume = job.volume;
    work.japanese = job.japanese;
    work.wavDir = m_wavDir;
    // With m_worker as context the lambda runs on the worker's thread, with its own copy of work.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, work] { worker->run(work); }, Qt::QueuedConnection);
}

void EspeakVoice::stop()
{
    // Synthesis is far faster than speech, so stopping is mostly dropping what waits to be played.
    m_cancelledThrough = m_lastId;
    if (m_player)
        m_player->clear();
}

void EspeakVoice::onAudio(quint64 id, const QByteArray &pcm)
{
    // Pieces a job emitted before stop() may still wait in the event queue; they are dropped here.
    // For example, after stop() with last id 7, job 7's pieces are dropped and job 8's play.
    if (id > m_cancelledThrough)
        m_player->append(id, pcm);
}

void EspeakVoice::onDone(quint64 id)
{
    if (id > m_cancelledThrough)
        m_player->complete(id);
}
