/*
 * Keeps the engine's voices in a list, each bound to the backend that speaks it, and plays texts
 * through a queue. doSpeak appends each text as a Pending entry, and dispatch hands the entries at
 * the front to their backend. Each backend's finished signal removes its entry and calls dispatch
 * again, so the next backend's texts start only after the earlier ones end. When Open JTalk hands
 * a text back, the same entry is rewritten for espeak-ng Japanese in place. After Open JTalk
 * reports itself unusable, doSpeak sends every text for its voice to espeak-ng the same way.
 */
#include "speech/EspeakEngine.h"

#include "speech/CharacterNames.h"
#include "speech/EspeakVoice.h"
#include "speech/OpenJTalkVoice.h"
#include "speech/VoiceLoss.h"
#include "speech/mSpeakTextBox.h"

#include <cstdio>
#include <utility>

namespace {

// The espeak-ng voice name is used for the espeak-ng Japanese entry and by every job rerouted from
// Open JTalk.
const QByteArray kEspeakJapanese = QByteArrayLiteral("ja");
// Said once, before the first text espeak-ng reads in Open JTalk's place for the rest of the session.
const QString kOpenJTalkGivenUp =
    QStringLiteral("Open JTalk Japaneseが使えないため、espeak-ng Japaneseで読み上げます。");

} // namespace

// Delegates with the installed Open JTalk files, so both constructors build the voices in the same
// order.
EspeakEngine::EspeakEngine(QObject *parent) : EspeakEngine(OpenJTalkSynth::Files::installed(), parent) {}

EspeakEngine::EspeakEngine(const OpenJTalkSynth::Files &openJTalk, QObject *parent) : SpeechEngine(parent)
{
    // espeak-ng's backend is always created: setWavDirectory and hasAudioDevice use it without a
    // null check, even when it has no usable voice.
    m_espeak = new EspeakVoice(this);
    connect(m_espeak, &VoiceBackend::started, this, [this](quint64 id) { reportStarted(id); });
    connect(m_espeak, &VoiceBackend::finished, this, &EspeakEngine::onBackendFinished);

    // A program without its dictionary or voice (the voice comes from Debian's contrib section, which
    // the set-up may not have reached) is left out with a word; no program at all, quietly.
    if (!openJTalk.program.isEmpty()) {
        // An empty answer means the program, dictionary and voice are all present.
        const QString missing = openJTalk.missing();
        if (missing.isEmpty()) {
            m_openJTalk = new OpenJTalkVoice(openJTalk, this);
            connect(m_openJTalk, &VoiceBackend::started, this, [this](quint64 id) { reportStarted(id); });
            connect(m_openJTalk, &VoiceBackend::finished, this, &EspeakEngine::onBackendFinished);
            connect(m_openJTalk, &OpenJTalkVoice::handedBack, this, &EspeakEngine::onHandedBack);
            // Both flags are set here: m_openJTalkGivenUp reroutes every later text, and
            // m_sayGivenUp is cleared by the first rerouted job, so the notice is said once.
            connect(m_openJTalk, &OpenJTalkVoice::unusable, this, [this] {
                m_openJTalkGivenUp = true;
                m_sayGivenUp = true;
            });
            addVoice(QStringLiteral("Open JTalk Japanese"), QStringLiteral("日本語"), 1041, m_openJTalk,
                     kEspeakJapanese, true);
        } else {
            std::fprintf(stderr, "tolvane: Open JTalk is not offered: %s is missing\n", qPrintable(missing));
        }
    }
    if (m_espeak->isUsable()) {
        // Also decides whether Open JTalk's failures can fall back at all; without it those texts
        // are refused or ended.
        m_espeakJapanese = m_espeak->hasVoice(kEspeakJapanese);
        addVoice(QStringLiteral("espeak-ng Japanese"), QStringLiteral("日本語"), 1041, m_espeak, kEspeakJapanese,
                 m_espeakJapanese);
        // An entry whose espeak-ng voice is absent is still listed, so the numbering stays fixed,
        // but doSelectEngine refuses it.
        addVoice(QStringLiteral("espeak-ng English"), QStringLiteral("English"), 1033, m_espeak,
                 QByteArrayLiteral("en"), m_espeak->hasVoice(QByteArrayLiteral("en")));
    }
    setWavDirectory(qEnvironmentVariable("TOLVANE_SPEECH_WAV_DIR"));
}

EspeakEngine::~EspeakEngine() = default;

void EspeakEngine::addVoice(const QString &modeName, const QString &secondName, int languageId, VoiceBackend *backend,
                            const QByteArray &espeakName, bool selectable)
{
    Voice voice;
    voice.modeName = modeName;
    voice.secondName = secondName;
    voice.languageId = languageId;
    voice.backend = backend;
    voice.espeakName = espeakName;
    voice.selectable = selectable;
    // Each level starts at its backend's start value, not at the middle of its range.
    voice.pitch = backend->limits(Param::Pitch).start;
    voice.speed = backend->limits(Param::Speed).start;
    voice.volume = backend->limits(Param::Volume).start;
    m_voices.append(voice);
}

bool EspeakEngine::hasAudioDevice() const
{
    return m_espeak->hasAudioDevice() || (m_openJTalk && m_openJTalk->hasAudioDevice());
}

void EspeakEngine::setWavDirectory(const QString &dir)
{
    m_espeak->setWavDirectory(dir);
    if (m_openJTalk)
        m_openJTalk->setWavDirectory(dir);
}

void EspeakEngine::setSkimWaitMs(int ms)
{
    if (m_openJTalk)
        m_openJTalk->setSkimWaitMs(ms);
}

void EspeakEngine::doKeysLetGo()
{
    if (m_openJTalk)
        m_openJTalk->keysLetGo();
}

const EspeakEngine::Voice *EspeakEngine::selected() const
{
    const int n = selectedEngine();
    // Engine numbers are 1-based: with three voices, 3 gives m_voices[2], while 0 or 4 gives null.
    return (n >= 1 && n <= engineCount()) ? &m_voices[n - 1] : nullptr;
}

QString EspeakEngine::modeName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].modeName : QString();
}

QString EspeakEngine::secondName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].secondName : QString();
}

int EspeakEngine::languageId(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].languageId : 0;
}

int EspeakEngine::minimum(Param param) const
{
    // With nothing selected, the limits shown are those of the first voice; with no voices at all,
    // both ends are 0.
    const Voice *voice = selected() ? selected() : (m_voices.isEmpty() ? nullptr : &m_voices.first());
    return voice ? voice->backend->limits(param).min : 0;
}

int EspeakEngine::maximum(Param param) const
{
    const Voice *voice = selected() ? selected() : (m_voices.isEmpty() ? nullptr : &m_voices.first());
    return voice ? voice->backend->limits(param).max : 0;
}

int EspeakEngine::value(Param param) const
{
    const Voice *voice = selected();
    if (!voice)
        return 0;
    switch (param) {
    case Param::Pitch:
        return voice->pitch;
    case Param::Speed:
        return voice->speed;
    case Param::Volume:
    case Param::Volume2:
        return voice->volume;
    }
    return 0;
}

bool EspeakEngine::doSelectEngine(int n)
{
    // Refuses the voices that were added as not selectable.
    return m_voices[n - 1].selectable;
}

void EspeakEngine::doSetValue(Param param, int value)
{
    // With no engine selected, the value is dropped rather than stored.
    if (selectedEngine() < 1)
        return;
    Voice &voice = m_voices[selectedEngine() - 1];
    switch (param) {
    case Param::Pitch:
        voice.pitch = value;
        break;
    case Param::Speed:
        voice.speed = value;
        break;
    // One volume for each voice: either value sets it, and callers send both with the same level.
    case Param::Volume:
    case Param::Volume2:
        voice.volume = value;
        break;
    }
}

VoiceBackend::Job EspeakEngine::espeakJapanese(const VoiceBackend::Job &openJTalkJob)
{
    // The same place within espeak-ng's limits, so the user's levels carry over.
    VoiceBackend::Job job = openJTalkJob;
    // The user hears the voice change: the first text it reads says why.
    if (std::exchange(m_sayGivenUp, false))
        job.text = kOpenJTalkGivenUp + job.text;
    job.voice = kEspeakJapanese;
    job.japanese = true;
    job.pitch = VoiceBackend::rescale(job.pitch, m_openJTalk->limits(Param::Pitch), m_espeak->limits(Param::Pitch));
    job.speed = VoiceBackend::rescale(job.speed, m_openJTalk->limits(Param::Speed), m_espeak->limits(Param::Speed));
    job.volume = VoiceBackend::rescale(job.volume, m_openJTalk->limits(Param::Volume), m_espeak->limits(Param::Volume));
    return job;
}

QString EspeakEngine::said(const QString &text, const Voice &voice)
{
    // A line of emoji or symbols is no silence: a Japanese voice says what its characters are.
    if (voice.languageId != 1041)
        return text;
    return CharacterNames::spoken(text, mSpeakTextBox::readings());
}

bool EspeakEngine::doSpeak(quint64 id, const QString &text)
{
    const Voice *voice = selected();
    if (!voice)
        return false;
    Pending pending;
    pending.job.id = id;
    pending.job.text = said(text, *voice);
    pending.job.voice = voice->espeakName;
    pending.job.japanese = voice->languageId == 1041;
    pending.job.pitch = voice->pitch;
    pending.job.speed = voice->speed;
    pending.job.volume = voice->volume;
    pending.backend = voice->backend;
    // Once Open JTalk is given up, its voice keeps its place in the list, but its texts go to
    // espeak-ng. With no espeak-ng Japanese the text is refused.
    if (pending.backend == m_openJTalk && m_openJTalkGivenUp) {
        if (!m_espeakJapanese)
            return false;
        pending.job = espeakJapanese(pending.job);
        pending.backend = m_espeak;
    }
    // The first text after the sound server is back says so: the listener knows the silence was its.
    pending.job.text.prepend(VoiceLoss::takeBackNotice(VoiceLoss::Path::SoundServer, pending.job.japanese));
    m_pending.append(pending);
    // If another backend's texts are still at the front, this one only waits in the queue.
    dispatch();
    return true;
}

void EspeakEngine::doPrepare(const QList<Hint> &likely)
{
    const Voice *voice = selected();
    // Hints are dropped once Open JTalk is given up, since its texts now go to espeak-ng.
    if (!voice || voice->backend != m_openJTalk || m_openJTalkGivenUp)
        return;
    QList<VoiceBackend::Job> jobs;
    for (const Hint &hint : likely) {
        VoiceBackend::Job job;
        job.text = said(hint.text, *voice);
        job.voice = voice->espeakName;
        // A hint may carry its own pitch; speed and volume are always the voice's.
        job.pitch = hint.pitch.value_or(voice->pitch);
        job.speed = voice->speed;
        job.volume = voice->volume;
        jobs.append(job);
    }
    m_openJTalk->prepare(jobs);
}

void EspeakEngine::doShutDown()
{
    if (m_openJTalk)
        m_openJTalk->endProcesses();
}

void EspeakEngine::doStop()
{
    // The queue is emptied before the backends stop, so a finished signal that arrives afterwards
    // finds nothing left to dispatch.
    m_pending.clear();
    m_espeak->stop();
    if (m_openJTalk)
        m_openJTalk->stop();
}

void EspeakEngine::dispatch()
{
    // A backend gets the texts in front that are its own; a text for the other waits until they have
    // ended, so two voices never speak at once.
    if (m_pending.isEmpty())
        return;
    // For a queue of Open JTalk a, Open JTalk b and espeak c, a and b are handed over now, and c
    // is handed over once both have finished.
    VoiceBackend *front = m_pending.first().backend;
    for (Pending &pending : m_pending) {
        if (pending.backend != front)
            break;
        // Entries already handed over stay in the queue until they finish, and this flag keeps
        // dispatch from sending them twice.
        if (!pending.handedOver) {
            pending.handedOver = true;
            front->speak(pending.job);
        }
    }
}

void EspeakEngine::onBackendFinished(quint64 id)
{
    // An id not in the queue removes nothing but is still reported as finished.
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].job.id == id) {
            m_pending.removeAt(i);
            break;
        }
    }
    reportFinished(id);
    dispatch();
}

void EspeakEngine::onHandedBack(quint64 id, const QString &text)
{
    for (Pending &pending : m_pending) {
        if (pending.job.id != id)
            continue;
        // With no Japanese espeak-ng voice, the unheard rest is dropped and the text counts as
        // finished.
        if (!m_espeakJapanese) {
            onBackendFinished(id);
            return;
        }
        // The text becomes only the part Open JTalk did not say. Clearing handedOver lets dispatch
        // send it to espeak-ng from the same place in the queue.
        pending.job.text = text;
        pending.job = espeakJapanese(pending.job);
        pending.backend = m_espeak;
        pending.handedOver = false;
        dispatch();
        return;
    }
}
