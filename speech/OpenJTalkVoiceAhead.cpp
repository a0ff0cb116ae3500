#include "speech/OpenJTalkVoice.h"

#include "speech/OpenJTalkText.h"
#include "speech/OpenJTalkVoiceTuning.h"
#include "speech/PcmSilence.h"

#include "platform/Clock.h"

#include <algorithm>

// The work ahead: texts hinted as likely next are made before they are asked for, and open_jtalk
// processes wait loaded, so the text the keys stop on is heard at once; while Open JTalk is behind
// the keys, what it makes ahead times it.

using namespace OpenJTalkVoiceTuning;

namespace {

// A chunk made ahead within this long, from the start of its process, says Open JTalk keeps up again:
// a text would be heard well before a listener passes it by as unheard.
constexpr qint64 kKeepUpMs = 600;

} // namespace

void OpenJTalkVoice::prepare(const QList<Job> &likely)
{
    if (m_unusable)
        return;
    // A probe of a text that went back is no hint: it stays.
    for (Ahead &ahead : m_ahead) {
        if (!ahead.probe)
            ahead.rank = kLeftOver;
    }
    // The first chunks of every hint in order, then the second ones: a user who skims hears the first.
    QList<QStringList> parts;
    for (const Job &job : likely) {
        QStringList said;
        for (const QString &part : chunksOf(job.text)) {
            if (said.size() == kHintChunks)
                break;
            if (OpenJTalkText::hasSpeech(part))
                said.append(part);
        }
        parts.append(said);
    }
    for (int c = 0; c < kHintChunks; ++c) {
        for (qsizetype j = 0; j < likely.size(); ++j) {
            if (c >= parts[j].size())
                continue;
            const QString &part = parts[j][c];
            const OpenJTalkSynth::Settings settings = settingsOf(likely[j]);
            if (m_made.contains(part, settings))
                continue;
            const int rank = int(c * likely.size() + j);
            const auto same = std::find_if(m_ahead.begin(), m_ahead.end(),
                                           [&](const Ahead &a) { return a.text == part && a.settings == settings; });
            if (same != m_ahead.end()) {
                same->rank = qMin(same->rank, rank);
                continue;
            }
            Ahead ahead;
            ahead.text = part;
            ahead.settings = settings;
            ahead.rank = rank;
            m_ahead.append(ahead);
        }
    }
    // Hints of an earlier set that are not being made go: the user has left that place. Those being
    // made are finished and kept, as they cost little more to end than to drop.
    for (qsizetype i = m_ahead.size() - 1; i >= 0; --i) {
        if (m_ahead[i].rank == kLeftOver && m_ahead[i].run == 0)
            m_ahead.removeAt(i);
    }
    // The least likely first, when there are too many all the same.
    std::stable_sort(m_ahead.begin(), m_ahead.end(), [](const Ahead &a, const Ahead &b) { return a.rank < b.rank; });
    for (qsizetype i = m_ahead.size() - 1; i >= 0 && m_ahead.size() > kMaxAheadChunks; --i) {
        if (m_ahead[i].run == 0)
            m_ahead.removeAt(i);
    }
    scheduleAdvance();
}

void OpenJTalkVoice::startAhead()
{
    if (m_unusable)
        return;
    while (m_synths.size() + m_aheadSynths.size() < kMaxRunning) {
        // The likeliest first, its chunks in order; what an earlier set left is not started again.
        Ahead *next = nullptr;
        for (Ahead &ahead : m_ahead) {
            if (ahead.run == 0 && ahead.rank != kLeftOver && (!next || ahead.rank < next->rank))
                next = &ahead;
        }
        if (!next)
            return;
        OpenJTalkSynth *synth = takeSynth(next->settings, false);
        next->run = ++m_nextRun;
        connectDone(synth, next->run);
        m_aheadSynths.insert(next->run, synth);
        m_runStartedMs.insert(next->run, Clock::elapsedMs());
        synth->start(next->text, next->settings);
    }
}

void OpenJTalkVoice::takeAhead(Text &text)
{
    const OpenJTalkSynth::Settings settings = settingsOf(text.job);
    for (qsizetype i = 0; i < text.chunks.size(); ++i) {
        Chunk &chunk = text.chunks[i];
        if (chunk.state != State::Waiting)
            continue;
        if (const std::optional<QByteArray> pcm = m_made.find(chunk.text, settings)) {
            chunk.state = State::Made;
            if (!pcm->isEmpty())
                chunk.pcm = PcmSilence::trimmed(*pcm, OpenJTalkSynth::kSampleRate, leadMsOf(i), chunk.pauseMs);
            continue;
        }
        qsizetype at = 0;
        while (at < m_ahead.size() && !(m_ahead[at].text == chunk.text && m_ahead[at].settings == settings))
            ++at;
        if (at == m_ahead.size())
            continue;
        const Ahead ahead = m_ahead.takeAt(at);
        if (ahead.run != 0) {
            m_synths.insert(ahead.run, m_aheadSynths.take(ahead.run));
            m_runs.insert(ahead.run, {text.job.id, i});
            chunk.state = State::Making;
        }
    }
    // Hinted chunks the text did not take go on being made: they are the next the user may ask for.
}

void OpenJTalkVoice::onAheadMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm)
{
    OpenJTalkSynth *synth = m_aheadSynths.take(run);
    synth->deleteLater();
    scheduleAdvance();
    // An answer for a text passed by, or not yet asked for, is no sound for the listener: the wait
    // for one goes on. It says how fast open_jtalk is.
    const qint64 started = m_runStartedMs.take(run);
    if (outcome == OpenJTalkSynth::Outcome::Audio || outcome == OpenJTalkSynth::Outcome::Nothing)
        aheadAnswered(Clock::elapsedMs() - started);
    for (qsizetype i = 0; i < m_ahead.size(); ++i) {
        Ahead &ahead = m_ahead[i];
        if (ahead.run != run)
            continue;
        // A failure is not kept: the text, when spoken, tries again and reports it.
        if (outcome == OpenJTalkSynth::Outcome::Audio || outcome == OpenJTalkSynth::Outcome::Nothing)
            m_made.insert(ahead.text, ahead.settings, pcm);
        m_ahead.removeAt(i);
        return;
    }
}

void OpenJTalkVoice::keepSpare()
{
    // Before any text was spoken there are no settings to keep a process loaded for.
    if (m_unusable) {
        qDeleteAll(std::exchange(m_spares, {}));
        return;
    }
    const auto wanted = [this](const OpenJTalkSynth *spare) {
        return std::any_of(m_recentSettings.cbegin(), m_recentSettings.cend(),
                           [spare](const OpenJTalkSynth::Settings &s) { return spare->isPreparedFor(s); });
    };
    // Spares for settings no longer in use, and spares that died, go.
    for (qsizetype i = m_spares.size() - 1; i >= 0; --i) {
        if (!wanted(m_spares[i]))
            delete m_spares.takeAt(i);
    }
    for (const OpenJTalkSynth::Settings &settings : std::as_const(m_recentSettings)) {
        if (std::none_of(m_spares.cbegin(), m_spares.cend(),
                         [&](const OpenJTalkSynth *spare) { return spare->isPreparedFor(settings); })) {
            auto *spare = new OpenJTalkSynth(m_files, this);
            // Ended there (keepSpare() lets it go at the next turn), and counted.
            connect(spare, &OpenJTalkSynth::failedWhileLoaded, this, [this](const QString &why) {
                fail(why, Failure::Failed);
                scheduleAdvance();
            });
            spare->prepare(settings);
            m_spares.append(spare);
        }
    }
}

bool OpenJTalkVoice::probe(const Text &text)
{
    const OpenJTalkSynth::Settings settings = settingsOf(text.job);
    for (const Chunk &chunk : text.chunks) {
        if (!OpenJTalkText::hasSpeech(chunk.text))
            continue;
        if (m_made.contains(chunk.text, settings))
            return true;
        // One probe waits at a time, the latest; one being made, or a hint's, measures as well.
        m_ahead.removeIf([](const Ahead &a) { return a.probe && a.run == 0; });
        if (std::any_of(m_ahead.cbegin(), m_ahead.cend(),
                        [&](const Ahead &a) { return a.text == chunk.text && a.settings == settings; }))
            return false;
        Ahead ahead;
        ahead.text = chunk.text;
        ahead.settings = settings;
        ahead.rank = -1;
        ahead.probe = true;
        m_ahead.append(ahead);
        return false;
    }
    // Nothing for open_jtalk to make: the text is said at once as it is.
    return true;
}

void OpenJTalkVoice::aheadAnswered(qint64 ms)
{
    if (!m_behind || ms > kKeepUpMs)
        return;
    m_behind = false;
    std::fprintf(stderr, "tolvane: Open JTalk keeps up again\n");
}
