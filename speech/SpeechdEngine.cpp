#include "speech/SpeechdEngine.h"

#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <cstdio>
#include <memory>

namespace
{

// A libspeechd call that takes longer than this is taken as hung (a lost audio server makes
// spd_cancel block forever).
constexpr int kCallLimitMs = 8000;

void sayOnce(bool &said, const QString &text)
{
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "tolvane: %s\n", qPrintable(text));
}

} // namespace

SpeechdEngine::SpeechdEngine(int answerMs, QObject *parent) : SpeechEngine(parent), m_answerMs(answerMs)
{
    m_callWatch.setSingleShot(true);
    connect(&m_callWatch, &QTimer::timeout, this, &SpeechdEngine::callWatchFired);
    startClient();

    // The engine list is needed before anything else, so wait for it, but never past the limit.
    struct Answer {
        QSemaphore ready;
        QList<SpeechdClient::Voice> voices;
        QString error;
    };
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        m_client,
        [client = m_client, answer] {
            if (client->open(&answer->error))
                answer->voices = client->listVoices();
            answer->ready.release();
        },
        Qt::QueuedConnection);
    static bool said = false;
    if (!answer->ready.tryAcquire(1, m_answerMs)) {
        sayOnce(said, QStringLiteral("speech-dispatcher does not answer"));
        abandonClient();
        startClient();
        return;
    }
    m_voices = answer->voices;
    if (!answer->error.isEmpty())
        sayOnce(said, QStringLiteral("speech-dispatcher: %1").arg(answer->error));
}

SpeechdEngine::~SpeechdEngine()
{
    if (!m_client)
        return;
    m_client->detach();
    QMetaObject::invokeMethod(
        m_client, [client = m_client] { client->close(); }, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(2000)) {
        delete m_client;
        delete m_thread;
    }
    // Otherwise a call is stuck in libspeechd: leave the thread to the end of the process.
}

void SpeechdEngine::startClient()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("speechd"));
    m_client = new SpeechdClient([this](quint64 id, bool finished) {
        if (finished)
            reportFinished(id);
        else
            reportStarted(id);
    });
    m_client->moveToThread(m_thread);
    connect(m_client, &SpeechdClient::callDone, this, &SpeechdEngine::onCallDone, Qt::QueuedConnection);
    m_thread->start();
    m_inFlight = 0;
}

void SpeechdEngine::abandonClient()
{
    // The stuck call cannot be interrupted: cut the client off and let its thread be.
    m_client->detach();
    disconnect(m_client, nullptr, this, nullptr);
    m_thread->quit();
    m_client = nullptr;
    m_thread = nullptr;
    m_callWatch.stop();
}

void SpeechdEngine::post(std::function<void(SpeechdClient *)> call)
{
    ++m_inFlight;
    if (!m_callWatch.isActive())
        m_callWatch.start(kCallLimitMs);
    QMetaObject::invokeMethod(
        m_client,
        [client = m_client, call = std::move(call)] {
            if (!client->isDetached())
                call(client);
            emit client->callDone();
        },
        Qt::QueuedConnection);
}

void SpeechdEngine::onCallDone()
{
    --m_inFlight;
    if (m_inFlight <= 0)
        m_callWatch.stop();
    else
        m_callWatch.start(kCallLimitMs);
}

void SpeechdEngine::callWatchFired()
{
    static bool said = false;
    sayOnce(said, QStringLiteral("speech-dispatcher stopped answering; connecting again"));
    abandonClient();
    startClient();
    post([](SpeechdClient *client) { client->open(nullptr); });
    applyVoiceAndValues();
}

void SpeechdEngine::applyVoiceAndValues()
{
    if (selectedEngine() >= 1)
        doSelectEngine(selectedEngine());
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        doSetValue(it.key(), it.value());
}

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
    post([voice](SpeechdClient *client) { client->selectVoice(voice); });
    return true;
}

void SpeechdEngine::doSetValue(Param param, int value)
{
    m_values[param] = value;
    switch (param) {
    case Param::Speed:
        post([value](SpeechdClient *client) { client->setRate(value); });
        break;
    case Param::Pitch:
        post([value](SpeechdClient *client) { client->setPitch(value); });
        break;
    case Param::Volume:
    case Param::Volume2:
        // One volume: either value sets it, and callers send both with the same level.
        m_values[Param::Volume] = m_values[Param::Volume2] = value;
        post([value](SpeechdClient *client) { client->setVolume(value); });
        break;
    }
}

bool SpeechdEngine::doSpeak(quint64 id, const QString &text)
{
    post([id, text](SpeechdClient *client) { client->say(id, text); });
    return true;
}

void SpeechdEngine::doStop()
{
    post([](SpeechdClient *client) { client->cancel(); });
}
