#include "speech/CVoiceSource_Orca.h"

#include "speech/CSrCntl.h"
#include "speech/RunningProcess.h"
#include "speech/SpeechdClient.h"

#include <QMetaObject>
#include <QThread>

#include <csignal>
#include <cstdio>

CVoiceSource_Orca &CVoiceSource_Orca::instance()
{
    static CVoiceSource_Orca source;
    return source;
}

CVoiceSource_Orca::~CVoiceSource_Orca()
{
    // The program is ending: no report may reach this object any more.
    if (m_client)
        m_client->detach();
}

bool CVoiceSource_Orca::InitInstance()
{
    ExitInstance();
    m_found = RunningProcess::isRunning(CSrCntl::instance().orcaProcessName());
    if (!m_found)
        return false;
    // A daemon that has gone makes libspeechd write to a closed socket: that must fail the call,
    // not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    m_callWatch.setSingleShot(true);
    connect(&m_callWatch, &QTimer::timeout, this, &CVoiceSource_Orca::giveUp, Qt::UniqueConnection);
    startClient();
    post(0, [](SpeechdClient *client) {
        QString error;
        const bool ok = client->open(&error);
        if (!ok)
            std::fprintf(stderr, "tolvane: speech-dispatcher: %s\n", qPrintable(error));
        return ok;
    });
    return true;
}

void CVoiceSource_Orca::startClient()
{
    const int generation = ++m_generation;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("orca-speechd"));
    m_client = new SpeechdClient([this, generation](quint64 id, bool finished) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, id, finished] {
                if (generation == m_generation)
                    emit reported(id, finished);
            },
            Qt::QueuedConnection);
    });
    m_client->moveToThread(m_thread);
    m_thread->start();
    m_inFlight = 0;
}

void CVoiceSource_Orca::post(quint64 id, std::function<bool(SpeechdClient *)> call)
{
    ++m_inFlight;
    if (!m_callWatch.isActive())
        m_callWatch.start(m_callLimitMs);
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        m_client,
        [this, client = m_client, call = std::move(call), generation, id] {
            const bool ok = client->isDetached() || call(client);
            QMetaObject::invokeMethod(
                this, [this, generation, id, ok] { callDone(generation, id, ok); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CVoiceSource_Orca::callDone(int generation, quint64 id, bool ok)
{
    if (generation != m_generation || !m_client)
        return;
    --m_inFlight;
    if (m_inFlight <= 0)
        m_callWatch.stop();
    else
        m_callWatch.start(m_callLimitMs);
    if (!ok) {
        giveUp();
        return;
    }
    m_unconfirmed.remove(id);
}

bool CVoiceSource_Orca::Speak(const QString &text, Fallback fallback)
{
    if (!IsActive())
        return false;
    if (text.isEmpty())
        return true;
    const quint64 id = m_nextId++;
    m_unconfirmed.insert(id, text);
    m_fallback = std::move(fallback);
    post(id, [id, text](SpeechdClient *client) {
        client->cancel();
        return client->say(id, text);
    });
    return true;
}

void CVoiceSource_Orca::VoiceReset()
{
    if (IsActive())
        post(0, [](SpeechdClient *client) {
            client->cancel();
            return true;
        });
}

void CVoiceSource_Orca::giveUp()
{
    if (!m_client)
        return;
    std::fprintf(stderr, "tolvane: speech-dispatcher does not answer; the texts go to the clipboard\n");
    // The clipboard holds one text: the last one the daemon did not take goes there.
    ExitInstance();
    emit gaveUp();
}

void CVoiceSource_Orca::ExitInstance()
{
    m_callWatch.stop();
    ++m_generation;
    QString lost;
    quint64 newest = 0;
    for (auto it = m_unconfirmed.cbegin(); it != m_unconfirmed.cend(); ++it) {
        if (it.key() >= newest) {
            newest = it.key();
            lost = it.value();
        }
    }
    m_unconfirmed.clear();
    if (m_client) {
        // A call stuck in libspeechd cannot be interrupted: the client is cut off, and closes and goes
        // with its thread once that call returns, if ever.
        m_client->detach();
        QMetaObject::invokeMethod(
            m_client,
            [client = m_client] {
                client->close();
                client->deleteLater();
            },
            Qt::QueuedConnection);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->quit();
        m_client = nullptr;
        m_thread = nullptr;
    }
    m_found = false;
    if (!lost.isEmpty() && m_fallback)
        m_fallback(lost);
    m_fallback = nullptr;
}
