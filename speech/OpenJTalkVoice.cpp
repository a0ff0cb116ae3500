#include "speech/OpenJTalkVoice.h"

#include "speech/AudioPlayer.h"
#include "speech/OpenJTalkText.h"
#include "speech/OpenJTalkVoiceTuning.h"
#include "speech/PcmSilence.h"

#include "platform/Clock.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace OpenJTalkVoiceTuning;

namespace {

// Chunks made or being made ahead of the one heard, counting it: bounds the memory a long text takes.
constexpr int kMaxAhead = 4;
// Failures in a row (of usable texts, or of processes waiting loaded for one) after which Open JTalk
// is given up for the session.
constexpr int kFailuresToGiveUp = 2;
// The pause kept after a chunk: it fits how the chunk ends (a sentence, a phrase, or the whole text).
constexpr int kSentencePauseMs = 350;
constexpr int kPhrasePauseMs = 120;
constexpr int kEndMs = 80;
// A text that comes while the one before it went unheard (a key held down, or pressed faster than
// a sound can start) waits this long for a process, so a key that follows at once costs nothing:
// the loaded open_jtalk is still there for the text the keys stop on.
constexpr int kSkimWaitMs = 40;
// Texts whose chunks are remembered, so hints given again at every key are not cut up again.
constexpr int kChunkMemory = 64;
// Settings that keep an open_jtalk waiting with its dictionary and voice loaded.
constexpr int kSpares = 2;
// How long a listener waits in silence for the next sound of a text before open_jtalk counts as
// failed and espeak-ng reads the rest: about what a user waiting for an answer bears. A first chunk
// takes well under a second even on a busy machine.
constexpr int kSoundDueMs = 2000;
// A text passed by after the listener waited this long for its first sound in silence, while
// open_jtalk made it, says Open JTalk is slower than the keys (a key a second on a busy machine).
constexpr qint64 kBehindMs = 800;
// open_jtalk's rate at the top speed: its sound shortens less than its rate grows, and 3.2 makes it
// about 2.7 times as short as at the normal rate.
constexpr double kFastest = 3.2;

int pauseAfter(const QString &chunk, bool last)
{
    if (last)
        return kEndMs;
    const QString end = chunk.trimmed();
    static const QString sentenceEnds = QStringLiteral("。!?.」』)");
    return !end.isEmpty() && sentenceEnds.contains(end.back()) ? kSentencePauseMs : kPhrasePauseMs;
}

int nextChunkNumber()
{
    static int counter = 0;
    return ++counter;
}

} // namespace

OpenJTalkVoice::OpenJTalkVoice(const OpenJTalkSynth::Files &files, QObject *parent)
    : VoiceBackend(parent), m_files(files), m_made(files)
{
    m_player = new AudioPlayer(OpenJTalkSynth::kSampleRate, this);
    connect(m_player, &AudioPlayer::started, this, &OpenJTalkVoice::onPlayerStarted);
    connect(m_player, &AudioPlayer::finished, this, &OpenJTalkVoice::onPlayerFinished);
    m_skimWait.setSingleShot(true);
    m_skimWait.setInterval(kSkimWaitMs);
    connect(&m_skimWait, &QTimer::timeout, this, &OpenJTalkVoice::scheduleAdvance);
    m_soundDue.setSingleShot(true);
    m_soundDue.setInterval(kSoundDueMs);
    connect(&m_soundDue, &QTimer::timeout, this, &OpenJTalkVoice::soundOverdue);
}

OpenJTalkVoice::~OpenJTalkVoice()
{
    endProcesses();
}

void OpenJTalkVoice::endProcesses()
{
    stop();
    m_soundDue.stop();
    for (OpenJTalkSynth *synth : std::as_const(m_aheadSynths))
        delete synth;
    m_aheadSynths.clear();
    m_runStartedMs.clear();
    m_ahead.clear();
    qDeleteAll(std::exchange(m_spares, {}));
}

QStringList OpenJTalkVoice::chunksOf(const QString &text)
{
    if (const auto it = m_chunkMemory.constFind(text); it != m_chunkMemory.constEnd())
        return *it;
    if (m_chunkMemory.size() >= kChunkMemory)
        m_chunkMemory.clear();
    const QStringList parts = OpenJTalkText::chunks(OpenJTalkText::spoken(text));
    m_chunkMemory.insert(text, parts);
    return parts;
}

bool OpenJTalkVoice::hasAudioDevice() const
{
    return m_player->hasDevice();
}

VoiceBackend::Limits OpenJTalkVoice::limits(SpeechEngine::Param param) const
{
    switch (param) {
    case SpeechEngine::Param::Pitch:
        return {-60, 60, 0};
    case SpeechEngine::Param::Speed:
        return kSpeedLimits;
    case SpeechEngine::Param::Volume:
    case SpeechEngine::Param::Volume2:
        return {0, 100, 100};
    }
    return {};
}

OpenJTalkSynth::Settings OpenJTalkVoice::settingsOf(const Job &job)
{
    OpenJTalkSynth::Settings s;
    s.halfTones = job.pitch / 10.0;
    s.rate = speedFactor(job.speed, kFastest);
    // Percent of full amplitude as open_jtalk's gain in decibels; nothing at all is far below hearing.
    s.gainDb = job.volume > 0 ? 20.0 * std::log10(qMin(job.volume, 100) / 100.0) : -100.0;
    return s;
}

void OpenJTalkVoice::speak(const Job &job)
{
    Text text;
    text.job = job;
    // The pauses between chunks keep pace with the speech, or fast speech would be mostly pauses.
    const OpenJTalkSynth::Settings settings = settingsOf(job);
    const QStringList parts = chunksOf(job.text);
    for (const QString &part : parts) {
        Chunk chunk;
        chunk.text = part;
        chunk.number = nextChunkNumber();
        chunk.pauseMs = int(std::lround(pauseAfter(part, text.chunks.size() + 1 == parts.size()) / settings.rate));
        // Symbols alone: nothing to say, and no process to start for it.
        if (!OpenJTalkText::hasSpeech(part))
            chunk.state = State::Made;
        text.chunks.append(chunk);
    }
    text.waitedFromMs = Clock::elapsedMs();
    if (m_unusable || resting()) {
        text.failedAt = 0;
    } else if (m_behind && !probe(text)) {
        // Open JTalk behind the keys: a text whose first sound is not made already goes back at once,
        // and what it would have made shows whether Open JTalk keeps up again.
        text.failedAt = 0;
    } else {
        takeAhead(text);
    }
    m_recentSettings.removeAll(settings);
    m_recentSettings.prepend(settings);
    if (m_recentSettings.size() > kSpares)
        m_recentSettings.removeLast();
    if (m_skimming && m_texts.isEmpty())
        m_skimWait.start();
    m_texts.append(text);
    scheduleAdvance();
}

void OpenJTalkVoice::keysLetGo()
{
    // The key that was held is up: no more keys are coming to pass the text by.
    if (!m_skimWait.isActive())
        return;
    m_skimWait.stop();
    scheduleAdvance();
}

void OpenJTalkVoice::stop()
{
    // Stopped before its first sound: the user moves on faster than texts are heard. The wait for
    // that sound goes on: a key is no answer from the voice, and the next text waits only for what
    // is left of it, or a voice that hangs would never be found out by a listener who keeps moving.
    const bool unheard = !m_texts.isEmpty() && !m_texts.first().started;
    if (!m_texts.isEmpty())
        m_skimming = unheard;
    if (unheard && !m_behind && passedWhileMade(m_texts.first())) {
        m_behind = true;
        std::fprintf(stderr, "tolvane: Open JTalk is slower than the keys; espeak-ng reads until it keeps up\n");
    }
    m_skimWait.stop();
    if (!unheard)
        m_soundDue.stop();
    // The first chunks of a text being made are finished for later, as a hint's are: the user who
    // skims past an item may come back to it. The rest, and more than the machine takes, end.
    for (auto it = m_synths.cbegin(); it != m_synths.cend(); ++it) {
        const Place place = m_runs.value(it.key());
        const Text *text = textOf(place.textId);
        if (text && place.chunk < kHintChunks && m_aheadSynths.size() < kMaxRunning) {
            Ahead ahead;
            ahead.text = text->chunks[place.chunk].text;
            ahead.settings = settingsOf(text->job);
            ahead.rank = kLeftOver;
            ahead.run = it.key();
            m_ahead.append(ahead);
            m_aheadSynths.insert(it.key(), it.value());
            continue;
        }
        it.value()->cancel();
        it.value()->deleteLater();
        m_runStartedMs.remove(it.key());
    }
    m_synths.clear();
    m_runs.clear();
    m_texts.clear();
    // Nothing given to the player: nothing to silence, and the device is left as it is.
    if (!m_playing.isEmpty())
        m_player->clear();
    m_playing.clear();
}

void OpenJTalkVoice::scheduleAdvance()
{
    // From the event loop, never inside speak() or a player's signal.
    if (m_advanceScheduled)
        return;
    m_advanceScheduled = true;
    QMetaObject::invokeMethod(this, &OpenJTalkVoice::advance, Qt::QueuedConnection);
}

void OpenJTalkVoice::advance()
{
    m_advanceScheduled = false;
    queueAudio();
    settleFront();
    // The listener waits in silence from the moment nothing of the text in front is to be played,
    // unless the wait is ours (keys coming faster than sounds). With no text the wait of one passed
    // by unheard goes on.
    if (!m_playing.isEmpty())
        m_soundDue.stop();
    else if (!m_texts.isEmpty() && !m_skimWait.isActive() && !m_soundDue.isActive()) {
        m_soundDue.start();
        m_soundDueWait.start();
    }
    const Demand demand = startSynthesis();
    // A first sound being made, or handed to the player, has the processors and the UI thread to
    // itself: hints and loaded processes start once it plays, for starting them takes a moment of
    // both, and the user waits for that sound.
    const bool aboutToSound = demand == Demand::Met && !m_texts.isEmpty() && !m_texts.first().started &&
                              std::any_of(m_texts.first().chunks.cbegin(), m_texts.first().chunks.cend(),
                                          [](const Chunk &c) { return c.state == State::Queued; });
    if (aboutToSound || demand == Demand::FirstSound)
        return;
    if (demand != Demand::Waiting)
        startAhead();
    keepSpare();
}

void OpenJTalkVoice::settleFront()
{
    while (!m_texts.isEmpty()) {
        const Text &front = m_texts.first();
        const qsizetype heard = front.failedAt >= 0 ? front.failedAt : front.chunks.size();
        for (qsizetype i = 0; i < heard; ++i) {
            if (front.chunks[i].state != State::Played)
                return;
        }
        if (front.failedAt >= 0) {
            handBackAll();
            return;
        }
        // Open JTalk had no sound for anything in it (a script it does not read): espeak-ng reads it,
        // and no failure is counted, for open_jtalk did its work.
        if (!front.started && !front.chunks.isEmpty()) {
            m_texts.first().failedAt = 0;
            handBackAll();
            return;
        }
        // A text heard whole from Open JTalk ends a run of failures.
        if (front.started)
            m_failuresInRow = 0;
        const quint64 id = front.job.id;
        m_texts.removeFirst();
        // The listener waits for the next text from here.
        if (!m_texts.isEmpty())
            m_texts.first().waitedFromMs = Clock::elapsedMs();
        emit finished(id);
    }
}

void OpenJTalkVoice::handBackAll()
{
    // What has not been heard, in order: the rest of the front text, then every text behind it.
    QList<QPair<quint64, QString>> back;
    for (const Text &text : std::as_const(m_texts)) {
        const qsizetype from = qMax<qsizetype>(text.failedAt, 0);
        QString rest;
        for (qsizetype i = from; i < text.chunks.size(); ++i)
            rest += text.chunks[i].text;
        back.append({text.job.id, from == 0 ? text.job.text : rest});
    }
    // What goes back is heard from espeak-ng: nobody waits for Open JTalk any longer.
    m_soundDue.stop();
    const QHash<quint64, OpenJTalkSynth *> synths = m_synths;
    m_synths.clear();
    for (auto it = synths.cbegin(); it != synths.cend(); ++it) {
        it.value()->cancel();
        it.value()->deleteLater();
        m_runStartedMs.remove(it.key());
    }
    m_runs.clear();
    m_playing.clear();
    m_texts.clear();
    for (const auto &[id, text] : back)
        emit handedBack(id, text);
}

OpenJTalkVoice::Demand OpenJTalkVoice::startSynthesis()
{
    int ahead = 0;
    // Nothing is heard, nor ready to be heard next: a later chunk made already (a hint's) does not
    // sound before the one in front of it.
    bool silent = true;
    bool front = true;
    for (const Text &text : std::as_const(m_texts)) {
        for (const Chunk &chunk : text.chunks) {
            // A chunk with nothing to say holds no audio: it does not count, or a text of symbols
            // after its first chunk would keep that chunk from ever being made.
            const bool audio = chunk.state == State::Queued || (chunk.state == State::Made && !chunk.pcm.isEmpty());
            ahead += chunk.state == State::Making || audio;
            if (front && audio)
                silent = false;
            if (chunk.state != State::Played && !(chunk.state == State::Made && chunk.pcm.isEmpty()))
                front = false;
        }
    }
    for (Text &text : m_texts) {
        // Nothing behind a failure is made: it all goes back.
        if (text.failedAt >= 0)
            return Demand::Met;
        for (qsizetype i = 0; i < text.chunks.size(); ++i) {
            Chunk &chunk = text.chunks[i];
            // While the user waits for the first sound, the chunk that makes it goes first.
            if (chunk.state == State::Making && silent)
                return Demand::FirstSound;
            if (chunk.state != State::Waiting)
                continue;
            if (ahead >= kMaxAhead)
                return Demand::Met;
            if (m_synths.size() >= kMaxRunning)
                return Demand::Waiting;
            // Keys coming faster than sounds: a moment's wait before a process is given the text.
            if (silent && m_skimWait.isActive())
                return Demand::Waiting;
            const OpenJTalkSynth::Settings settings = settingsOf(text.job);
            OpenJTalkSynth *synth = takeSynth(settings, true);
            const quint64 run = ++m_nextRun;
            connectDone(synth, run);
            m_synths.insert(run, synth);
            m_runs.insert(run, {text.job.id, i});
            m_runStartedMs.insert(run, Clock::elapsedMs());
            chunk.state = State::Making;
            ++ahead;
            synth->start(chunk.text, settings);
            if (silent)
                return Demand::FirstSound;
        }
    }
    return Demand::Met;
}

OpenJTalkSynth *OpenJTalkVoice::takeSynth(const OpenJTalkSynth::Settings &settings, bool spoken)
{
    // The loaded processes wait for texts handed over: a hint can wait for a process to load.
    for (qsizetype i = 0; spoken && i < m_spares.size(); ++i) {
        if (m_spares[i]->isPreparedFor(settings))
            return m_spares.takeAt(i);
    }
    return new OpenJTalkSynth(m_files, this);
}

void OpenJTalkVoice::connectDone(OpenJTalkSynth *synth, quint64 run)
{
    // A run made ahead may be taken over by its text before it is done: it then ends as the text's.
    connect(
        synth, &OpenJTalkSynth::done, this,
        [this, run](OpenJTalkSynth::Outcome outcome, const QByteArray &pcm, const QString &why) {
            if (m_aheadSynths.contains(run))
                onAheadMade(run, outcome, pcm);
            else
                onMade(run, outcome, pcm, why);
        },
        Qt::QueuedConnection);
}

void OpenJTalkVoice::queueAudio()
{
    for (Text &text : m_texts) {
        for (qsizetype i = 0; i < text.chunks.size(); ++i) {
            Chunk &chunk = text.chunks[i];
            if (chunk.state == State::Queued || chunk.state == State::Played)
                continue;
            // The player plays in the order it is given: nothing may overtake a chunk not made yet.
            if (chunk.state != State::Made)
                return;
            if (chunk.pcm.isEmpty()) {
                chunk.state = State::Played;
                continue;
            }
            if (!m_wavDir.isEmpty())
                writeWav(text, chunk);
            const quint64 playing = ++m_nextPlaying;
            chunk.state = State::Queued;
            m_playing.insert(playing, {text.job.id, i});
            const QByteArray pcm = std::exchange(chunk.pcm, QByteArray());
            m_player->append(playing, pcm);
            m_player->complete(playing);
        }
    }
}

const OpenJTalkVoice::Text *OpenJTalkVoice::textOf(quint64 id) const
{
    for (const Text &text : m_texts) {
        if (text.job.id == id)
            return &text;
    }
    return nullptr;
}

OpenJTalkVoice::Chunk *OpenJTalkVoice::chunkAt(const Place &place)
{
    for (Text &text : m_texts) {
        if (text.job.id == place.textId)
            return place.chunk < text.chunks.size() ? &text.chunks[place.chunk] : nullptr;
    }
    return nullptr;
}

void OpenJTalkVoice::onMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm, const QString &why)
{
    OpenJTalkSynth *synth = m_synths.take(run);
    if (!synth)
        return; // stopped meanwhile
    synth->deleteLater();
    m_runStartedMs.remove(run);
    const Place place = m_runs.take(run);
    scheduleAdvance();
    Text *text = nullptr;
    for (Text &t : m_texts) {
        if (t.job.id == place.textId)
            text = &t;
    }
    if (!text || place.chunk >= text->chunks.size())
        return;
    Chunk &chunk = text->chunks[place.chunk];
    // Made after an earlier failure of its text: it goes back unheard with the rest.
    if (text->failedAt >= 0 && place.chunk > text->failedAt) {
        chunk.state = State::Failed;
        return;
    }
    if (outcome == OpenJTalkSynth::Outcome::Audio || outcome == OpenJTalkSynth::Outcome::Nothing) {
        m_made.insert(chunk.text, settingsOf(text->job), pcm);
        // Only the text the listener waits for answers them.
        if (text == &m_texts.first())
            voiceAnswered();
    }
    switch (outcome) {
    case OpenJTalkSynth::Outcome::Audio:
        chunk.pcm = PcmSilence::trimmed(pcm, OpenJTalkSynth::kSampleRate, leadMsOf(place.chunk), chunk.pauseMs);
        chunk.state = State::Made;
        return;
    case OpenJTalkSynth::Outcome::Nothing:
        chunk.state = State::Made;
        return;
    case OpenJTalkSynth::Outcome::FilesBroken:
    case OpenJTalkSynth::Outcome::Failed:
        break;
    }
    chunk.state = State::Failed;
    const bool firstInText = text->failedAt < 0;
    if (firstInText || place.chunk < text->failedAt)
        text->failedAt = place.chunk;
    // One failing text counts once, however many of its chunks were being made.
    if (firstInText)
        fail(why, outcome == OpenJTalkSynth::Outcome::FilesBroken ? Failure::Broken : Failure::Failed);
}

bool OpenJTalkVoice::resting()
{
    if (m_resting && AudioPlayer::playingForMs() >= 0) {
        m_resting = false;
        std::fprintf(stderr, "tolvane: the sound server plays again; Open JTalk is tried again\n");
    }
    return m_resting;
}

void OpenJTalkVoice::fail(const QString &why, Failure failure)
{
    if (m_unusable)
        return;
    if (failure == Failure::Hung && AudioPlayer::playingForMs() < m_soundDueWait.elapsed()) {
        if (!std::exchange(m_resting, true))
            std::fprintf(stderr,
                         "tolvane: Open JTalk failed (%s) while the sound server was away; espeak-ng reads "
                         "until the server plays again\n",
                         qPrintable(why));
        return;
    }
    if (failure != Failure::Broken && ++m_failuresInRow < kFailuresToGiveUp) {
        std::fprintf(stderr, "tolvane: Open JTalk failed (%s); espeak-ng reads the rest of the text\n",
                     qPrintable(why));
        return;
    }
    m_unusable = true;
    m_soundDue.stop();
    // Nothing more is made ahead; what is being made would only take the processors.
    for (auto it = m_aheadSynths.cbegin(); it != m_aheadSynths.cend(); ++it)
        m_runStartedMs.remove(it.key());
    qDeleteAll(std::exchange(m_aheadSynths, {}));
    m_ahead.clear();
    std::fprintf(stderr, "tolvane: Open JTalk cannot be used (%s); espeak-ng speaks its Japanese from now on\n",
                 qPrintable(why));
    emit unusable(why);
}

void OpenJTalkVoice::onPlayerStarted(quint64 playing)
{
    const Place place = m_playing.value(playing);
    for (Text &text : m_texts) {
        if (text.job.id == place.textId && !text.started) {
            text.started = true;
            m_skimming = false;
            scheduleAdvance();
            emit started(text.job.id);
        }
    }
}

void OpenJTalkVoice::onPlayerFinished(quint64 playing)
{
    const auto it = m_playing.constFind(playing);
    if (it == m_playing.constEnd())
        return;
    if (Chunk *chunk = chunkAt(*it))
        chunk->state = State::Played;
    m_playing.erase(it);
    // A text ends here, before the player starts the next one, so its end is told before that start.
    settleFront();
    scheduleAdvance();
}

void OpenJTalkVoice::voiceAnswered()
{
    // open_jtalk works, if slowly: whoever waits now waits afresh (advance() starts the wait again).
    m_soundDue.stop();
}

bool OpenJTalkVoice::passedWhileMade(const Text &front) const
{
    if (front.failedAt >= 0 || Clock::elapsedMs() - front.waitedFromMs < kBehindMs)
        return false;
    // The wait was open_jtalk's: its first chunk with something to say was not made yet.
    for (const Chunk &chunk : front.chunks) {
        if (chunk.state == State::Made && chunk.pcm.isEmpty())
            continue;
        return chunk.state == State::Waiting || chunk.state == State::Making;
    }
    return false;
}

void OpenJTalkVoice::soundOverdue()
{
    if (!m_playing.isEmpty())
        return;
    const QString why = QStringLiteral("open_jtalk gave no sound within %1 ms").arg(m_soundDue.interval());
    if (m_texts.isEmpty() || m_texts.first().failedAt >= 0) {
        // Every text asked for was passed by unheard, and open_jtalk has not answered since: it hangs
        // as surely as if the listener had waited, unless nothing was left for it to make.
        if (m_texts.isEmpty() && !m_aheadSynths.isEmpty())
            fail(why, Failure::Hung);
        return;
    }
    Text &front = m_texts.first();
    qsizetype at = 0;
    while (at < front.chunks.size() && front.chunks[at].state == State::Played)
        ++at;
    // Made just now, and about to be played.
    if (at == front.chunks.size() || front.chunks[at].state == State::Made) {
        scheduleAdvance();
        return;
    }
    // Whatever open_jtalk is doing for it, the listener has waited long enough: the rest goes to
    // espeak-ng at once, and the hang counts as a failure like any other.
    front.failedAt = at;
    fail(why, Failure::Hung);
    settleFront();
    scheduleAdvance();
}
