#include "speech/SpeechdLink.h"

#include "speech/SpeechdClient.h"

#include <QMetaObject>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <utility>

namespace {

// After a failed attempt the next comes after a pause that doubles up to the last, so a daemon that
// is back is found within a second, however long it was away.
constexpr int kFirstAttemptMs = 100;
constexpr int kLastAttemptMs = 1000;
// An attempt unanswered this long is given up for a new one after all: a daemon that went on answers
// a new connection, whatever became of the one it was given.
constexpr int kAttemptGivenUpMs = 5000;

} // namespace

SpeechdLink::SpeechdLink(const QString &threadName, QObject *parent) : QObject(parent), m_threadName(threadName)
{
    // A daemon that has gone makes libspeechd write to a closed socket: that must fail the call, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    m_watch.setSingleShot(true);
    connect(&m_watch, &QTimer::timeout, this, &SpeechdLink::watchFired);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &SpeechdLink::attempt);
}

SpeechdLink::~SpeechdLink()
{
    retire();
}

void SpeechdLink::start(Call setUp, int firstLimitMs, std::function<void()> firstAnswer)
{
    m_setUp = std::move(setUp);
    m_firstLimitMs = firstLimitMs;
    m_firstAnswer = std::move(firstAnswer);
    attempt();
}

void SpeechdLink::renew()
{
    retire();
    m_thread = new QThread;
    m_thread->setObjectName(m_threadName);
    const int generation = ++m_generation;
    m_client = new SpeechdClient([this, generation](quint64 id, bool finished) {
        // From libspeechd's thread; nothing comes once the client is detached, before the link goes.
        QMetaObject::invokeMethod(
            this,
            [this, generation, id, finished] {
                if (generation == m_generation)
                    emit reported(id, finished);
            },
            Qt::QueuedConnection);
    });
    m_client->moveToThread(m_thread);
    connect(m_client, &SpeechdClient::answered, this, [this](int generation, bool ok, bool attempt) {
        if (generation != m_generation)
            return;
        if (attempt)
            attempted(ok);
        else
            callDone(ok);
    });
    m_thread->start();
    m_taken.clear();
}

void SpeechdLink::retire()
{
    m_watch.stop();
    if (!m_client)
        return;
    // A call stuck in libspeechd cannot be interrupted: the client is cut off, and closes and goes
    // with its thread once that call returns, if ever. The thread is told to end from there, after
    // the close: told now, it would end as the stuck call returns, the close never run and the
    // connection with its reader thread left open for good.
    m_client->detach();
    disconnect(m_client, nullptr, this, nullptr);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    QMetaObject::invokeMethod(
        m_client,
        [client = m_client, thread = m_thread] {
            client->close(true);
            delete client;
            thread->quit();
        },
        Qt::QueuedConnection);
    m_client = nullptr;
    m_thread = nullptr;
}

void SpeechdLink::run(Call call, bool attempt)
{
    QMetaObject::invokeMethod(
        m_client,
        [client = m_client, call = std::move(call), generation = m_generation, attempt] {
            const bool ok = !client->isDetached() && call(client);
            emit client->answered(generation, ok, attempt);
        },
        Qt::QueuedConnection);
}

void SpeechdLink::attempt()
{
    renew();
    m_attempting = true;
    m_attemptClock.start();
    m_watch.start(m_firstLimitMs > 0 ? std::exchange(m_firstLimitMs, 0) : m_callLimitMs);
    const bool sayWhy = !m_downTold;
    run(
        [setUp = m_setUp, sayWhy, answer = std::exchange(m_firstAnswer, {})](SpeechdClient *client) {
            QString error;
            const bool ok = client->open(&error) && (!setUp || setUp(client));
            if (!ok && sayWhy && !error.isEmpty())
                std::fprintf(stderr, "tolvane: speech-dispatcher: %s\n", qPrintable(error));
            if (answer)
                answer();
            return ok;
        },
        true);
}

void SpeechdLink::attempted(bool ok)
{
    m_attempting = false;
    m_watch.stop();
    if (ok) {
        m_up = true;
        m_backoffMs = 0;
        m_downTold = false;
        emit up();
        return;
    }
    lose();
    m_backoffMs = qBound(kFirstAttemptMs, m_backoffMs * 2, kLastAttemptMs);
    m_retry.start(m_backoffMs);
}

bool SpeechdLink::post(Call call, std::function<void()> taken)
{
    if (!m_up)
        return false;
    m_taken.append(std::move(taken));
    if (!m_watch.isActive())
        m_watch.start(m_callLimitMs);
    run(std::move(call), false);
    return true;
}

void SpeechdLink::callDone(bool ok)
{
    const std::function<void()> taken = m_taken.isEmpty() ? nullptr : m_taken.takeFirst();
    if (m_taken.isEmpty())
        m_watch.stop();
    else
        m_watch.start(m_callLimitMs);
    if (!ok) {
        lose();
        attempt();
        return;
    }
    if (taken)
        taken();
}

void SpeechdLink::watchFired()
{
    // An attempt not answered is waited for a while still: a stopped daemon answers once it goes on,
    // and a second attempt would only wait beside it. A call not answered ends the connection.
    lose();
    const qint64 waited = m_attempting ? m_attemptClock.elapsed() : kAttemptGivenUpMs;
    if (waited < kAttemptGivenUpMs)
        m_watch.start(int(kAttemptGivenUpMs - waited));
    else
        attempt();
}

void SpeechdLink::lose()
{
    m_up = false;
    if (!std::exchange(m_downTold, true))
        emit down();
}
