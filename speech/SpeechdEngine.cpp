#include "speech/SpeechdEngine.h"

#include "speech/VoiceLoss.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// A libspeechd call answers in milliseconds; one that takes this long is taken as hung (a stopped
// daemon, or a lost audio server making spd_cancel block forever).
constexpr int kCallLimitMs = 3000;
// Texts that wait this long with none begun make the loss told.
constexpr qint64 kLossDueUs = 2000000;
// How often the wait is looked at while texts wait.
constexpr int kLossWatchMs = 100;
// While texts are spoken, how often the daemon is asked whether it is there.
constexpr int kAliveEveryMs = 1000;

} // namespace

SpeechdEngine::SpeechdEngine(int answerMs, QObject *parent) : SpeechEngine(parent), m_link(QStringLiteral("speechd"))
{
    m_link.setCallLimitMs(kCallLimitMs);
    connect(&m_link, &SpeechdLink::up, this, &SpeechdEngine::onUp);
    connect(&m_link, &SpeechdLink::down, this, &SpeechdEngine::onDown);
    connect(&m_link, &SpeechdLink::reported, this, &SpeechdEngine::onReported);
    m_clock.start();
    m_lossWatch.setInterval(kLossWatchMs);
    connect(&m_lossWatch, &QTimer::timeout, this, [this] { watchLoss(); });
    m_alive.setInterval(kAliveEveryMs);
    connect(&m_alive, &QTimer::timeout, this, &SpeechdEngine::checkAlive);

    // The engine list is needed before anything else, so wait for it, but never past the limit. It is
    // read on the first connection; later ones only get the voice and values back (onUp).
    struct Answer {
        QSemaphore ready;
        std::atomic<bool> listed{false};
        QList<SpeechdClient::Voice> voices;
    };
    auto answer = std::make_shared<Answer>();
    m_link.start(
        [answer](SpeechdClient *client) {
            if (!answer->listed.exchange(true))
                answer->voices = client->listVoices();
            return true;
        },
        answerMs, [answer] { answer->ready.release(); });
    if (!answer->ready.tryAcquire(1, answerMs)) {
        std::fprintf(stderr, "tolvane: speech-dispatcher does not answer\n");
        return;
    }
    m_voices = answer->voices;
}

SpeechdEngine::~SpeechdEngine() = default;

QString SpeechdEngine::modeName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].name : QString();
}

QString SpeechdEngine::secondName(int n) const
{
    return (n >= 1 && n <= engineCount()) ? m_voices[n - 1].module : QString();
}

int SpeechdEngine::languageId(int n) const
{
    return (n >= 1 && n <= engineCount()) ? languageIdOf(m_voices[n - 1].language) : 0;
}

int SpeechdEngine::languageIdOf(const QString &code)
{
    static const QHash<QString, int> ids = {
        {"ja", 1041}, {"en", 1033},    {"en-us", 1033}, {"en-gb", 2057}, {"de", 1031},    {"fr", 1036},
        {"es", 3082}, {"it", 1040},    {"nl", 1043},    {"pt", 2070},    {"pt-br", 1046}, {"ru", 1049},
        {"zh", 2052}, {"zh-cn", 2052}, {"zh-tw", 1028}, {"ko", 1042},    {"sv", 1053},    {"fi", 1035},
        {"da", 1030}, {"nb", 1044},    {"pl", 1045},    {"cs", 1029},    {"el", 1032},    {"tr", 1055},
    };
    const QString lower = code.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (ids.contains(lower))
        return ids.value(lower);
    return ids.value(lower.section(QLatin1Char('-'), 0, 0));
}

bool SpeechdEngine::doSelectEngine(int n)
{
    const SpeechdClient::Voice voice = m_voices[n - 1];
    m_link.post([voice](SpeechdClient *client) { return client->selectVoice(voice); });
    return true;
}

void SpeechdEngine::doSetValue(Param param, int value)
{
    m_values[param] = value;
    // One volume: either value sets it, and callers send both with the same level.
    if (param == Param::Volume || param == Param::Volume2)
        m_values[Param::Volume] = m_values[Param::Volume2] = value;
    postValue(param, value);
}

void SpeechdEngine::postValue(Param param, int value)
{
    switch (param) {
    case Param::Speed:
        m_link.post([value](SpeechdClient *client) { return client->setRate(value); });
        break;
    case Param::Pitch:
        m_link.post([value](SpeechdClient *client) { return client->setPitch(value); });
        break;
    case Param::Volume:
    case Param::Volume2:
        m_link.post([value](SpeechdClient *client) { return client->setVolume(value); });
        break;
    }
}

bool SpeechdEngine::doSpeak(quint64 id, const QString &text)
{
    m_texts.append({id, text});
    if (m_link.isUp())
        say(m_texts.last());
    watchLoss();
    return true;
}

void SpeechdEngine::say(Text &text)
{
    // The first text after a return says so: the listener knows the silence was the daemon's.
    const bool japanese = languageId(selectedEngine()) == 1041;
    const QString said = VoiceLoss::takeBackNotice(VoiceLoss::Path::SpeechDispatcher, japanese) + text.text;
    text.said = m_link.post([id = text.id, said](SpeechdClient *client) { return client->say(id, said); });
    if (text.said && !m_alive.isActive())
        m_alive.start();
}

void SpeechdEngine::doStop()
{
    m_texts.clear();
    m_alive.stop();
    m_link.post([](SpeechdClient *client) { return client->cancel(); });
    watchLoss();
}

void SpeechdEngine::onReported(quint64 id, bool finished)
{
    if (!finished) {
        for (Text &text : m_texts) {
            if (text.id == id)
                text.begun = true;
        }
        watchLoss(true);
        if (m_lossTold)
            tellBack();
        reportStarted(id);
        return;
    }
    m_texts.removeIf([id](const Text &text) { return text.id == id; });
    if (m_texts.isEmpty())
        m_alive.stop();
    watchLoss();
    reportFinished(id);
}

void SpeechdEngine::onDown()
{
    m_alive.stop();
    // What the lost connection had is said again on the next, once; a text lost twice ends there.
    for (qsizetype i = m_texts.size() - 1; i >= 0; --i) {
        Text &text = m_texts[i];
        if (!text.said)
            continue;
        text.said = false;
        text.begun = false;
        if (std::exchange(text.again, true)) {
            reportFinished(text.id);
            m_texts.removeAt(i);
        }
    }
    watchLoss();
}

void SpeechdEngine::watchLoss(bool heard)
{
    // Only a text not yet begun waits: one begun is being heard, and those behind it wait their turn.
    const bool waits = !m_texts.isEmpty() &&
                       std::none_of(m_texts.cbegin(), m_texts.cend(), [](const Text &text) { return text.begun; });
    const qint64 unheardUs = m_unheard.update(m_clock.nsecsElapsed() / 1000, waits, heard);
    if (unheardUs >= kLossDueUs && !m_lossTold) {
        m_lossTold = true;
        VoiceLoss::post(VoiceLoss::Path::SpeechDispatcher, false);
    }
    if (!waits)
        m_lossWatch.stop();
    else if (!m_lossWatch.isActive())
        m_lossWatch.start();
}

void SpeechdEngine::tellBack()
{
    m_lossTold = false;
    VoiceLoss::post(VoiceLoss::Path::SpeechDispatcher, true);
}

void SpeechdEngine::onUp()
{
    // A new connection has its own time to be heard in.
    m_unheard.restart(m_clock.nsecsElapsed() / 1000);
    if (m_lossTold)
        tellBack();
    // Calls run in order: the voice and values come before the texts.
    if (selectedEngine() >= 1)
        doSelectEngine(selectedEngine());
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (it.key() != Param::Volume2)
            postValue(it.key(), it.value());
    }
    for (Text &text : m_texts)
        say(text);
}

void SpeechdEngine::checkAlive()
{
    m_link.post([](SpeechdClient *client) { return client->isConnected(); });
}
