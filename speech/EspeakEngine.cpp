#include "speech/EspeakEngine.h"

#include "speech/AudioPlayer.h"
#include "speech/EspeakWorker.h"

#include <QMetaObject>

#include <cstdio>
#include <limits>

namespace
{

struct VoiceInfo {
    const char *espeakName;
    const char *modeName;
    const char *secondName;
    int languageId;
};

// The order is the engine numbering the settings keep: never reorder, only append.
const VoiceInfo kVoices[] = {
    {"ja", "espeak-ng Japanese", "日本語", 1041},
    {"en", "espeak-ng English", "English", 1033},
};

struct Limits {
    int min;
    int max;
    int start;
};

Limits limitsOf(SpeechEngine::Param param)
{
    switch (param) {
    case SpeechEngine::Param::Pitch:
        return {0, 100, 50};
    case SpeechEngine::Param::Speed:
        return {80, 450, 175};
    case SpeechEngine::Param::Volume:
    case SpeechEngine::Param::Volume2:
        return {0, 200, 100};
    }
    return {0, 0, 0};
}

} // namespace

EspeakEngine::EspeakEngine(QObject *parent) : SpeechEngine(parent)
{
    for (Param p : {Param::Pitch, Param::Speed, Param::Volume, Param::Volume2})
        m_values[p] = limitsOf(p).start;
    m_wavDir = qEnvironmentVariable("TOLVANE_SPEECH_WAV_DIR");

    QString error;
    m_usable = EspeakSynth::initialize(&error);
    if (!m_usable) {
        std::fprintf(stderr, "tolvane: %s\n", qPrintable(error));
        return;
    }
    for (int i = 0; i < 2; ++i)
        m_voiceOk[i] = EspeakSynth::hasVoice(kVoices[i].espeakName);

    m_worker = new EspeakWorker(&m_cancelledThrough);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &EspeakWorker::audio, this, &EspeakEngine::onAudio);
    connect(m_worker, &EspeakWorker::done, this, &EspeakEngine::onDone);
    m_thread.setObjectName(QStringLiteral("espeak-ng"));
    m_thread.start();

    m_player = new AudioPlayer(EspeakSynth::sampleRate(), this);
    connect(m_player, &AudioPlayer::started, this, [this](quint64 id) { reportStarted(id); });
    connect(m_player, &AudioPlayer::finished, this, [this](quint64 id) { reportFinished(id); });
}

EspeakEngine::~EspeakEngine()
{
    m_cancelledThrough = std::numeric_limits<quint64>::max();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

bool EspeakEngine::hasAudioDevice() const
{
    return m_player && m_player->hasDevice();
}

QString EspeakEngine::modeName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? QString::fromUtf8(kVoices[n - 1].modeName) : QString();
}

QString EspeakEngine::secondName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? QString::fromUtf8(kVoices[n - 1].secondName) : QString();
}

int EspeakEngine::languageId(int n) const
{
    return (n >= 1 && n <= engineCount()) ? kVoices[n - 1].languageId : 0;
}

int EspeakEngine::minimum(Param param) const
{
    return limitsOf(param).min;
}

int EspeakEngine::maximum(Param param) const
{
    return limitsOf(param).max;
}

bool EspeakEngine::doSelectEngine(int n)
{
    return m_voiceOk[n - 1];
}

void EspeakEngine::doSetValue(Param param, int value)
{
    // espeak-ng has one volume: either value sets it, and callers send both with the same level.
    if (param == Param::Volume || param == Param::Volume2) {
        m_values[Param::Volume] = value;
        m_values[Param::Volume2] = value;
        return;
    }
    m_values[param] = value;
}

bool EspeakEngine::doSpeak(quint64 id, const QString &text)
{
    if (!m_usable)
        return false;
    m_lastId = id;
    const VoiceInfo &voice = kVoices[selectedEngine() - 1];
    EspeakWorker::Job job;
    job.id = id;
    job.text = text;
    job.settings.voice = voice.espeakName;
    job.settings.rate = m_values.value(Param::Speed);
    job.settings.pitch = m_values.value(Param::Pitch);
    job.settings.volume = m_values.value(Param::Volume);
    job.japanese = voice.languageId == 1041;
    job.wavDir = m_wavDir;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, job] { worker->run(job); }, Qt::QueuedConnection);
    return true;
}

void EspeakEngine::doStop()
{
    // Synthesis is far faster than speech, so stopping is mostly dropping what waits to be played.
    m_cancelledThrough = m_lastId;
    if (m_player)
        m_player->clear();
}

void EspeakEngine::onAudio(quint64 id, const QByteArray &pcm)
{
    if (id > m_cancelledThrough)
        m_player->append(id, pcm);
}

void EspeakEngine::onDone(quint64 id)
{
    if (id > m_cancelledThrough)
        m_player->complete(id);
}
