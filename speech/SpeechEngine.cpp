/*
 * Keeps the bookkeeping every backend shares. speak() numbers each text and lists it as live, and
 * backends report progress by id through queued calls. deliverStarted and deliverFinished turn
 * those reports into AudioStart and AudioStop, but only for ids still live. stop() empties the
 * live list at once and sends the cut-off ends later. A single-shot watchdog, re-armed at each
 * sign of life, ends the front text and everything behind it when a backend stays silent.
 */
#include "speech/SpeechEngine.h"

#include <QMetaObject>

SpeechEngine::SpeechEngine(QObject *parent) : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &SpeechEngine::watchdogFired);
}

SpeechEngine::~SpeechEngine() = default;

bool SpeechEngine::selectEngine(int n)
{
    // n is checked against engineCount() before the backend is asked, and any refusal leaves
    // m_selected as it was.
    if (n < 1 || n > engineCount() || !doSelectEngine(n))
        return false;
    m_selected = n;
    return true;
}

void SpeechEngine::setValue(Param param, int value)
{
    // qMin and qMax put the limits in order first, so a backend that reports them reversed still
    // gets a value between them.
    doSetValue(param, qBound(qMin(minimum(param), maximum(param)), value, qMax(minimum(param), maximum(param))));
}

bool SpeechEngine::speak(const QString &text)
{
    if (m_selected == 0)
        return false;
    const quint64 id = ++m_nextId;
    m_lastHandedOver = id;
    m_live.append(id);
    // The length is capped at 1000 so the watchdog time stays bounded: with the defaults a
    // 20-character text gets 10000 + 500 × 20 = 20000 ms, and no text gets more than 510000 ms.
    m_lengths.insert(id, int(qMin<qsizetype>(text.size(), 1000)));
    // Texts queued behind the one in front get their time when they reach the front.
    if (!m_watchdog.isActive())
        armWatchdog();
    // A backend that refuses the text still makes speak() return true: the queued finish gives the
    // text its one AudioStop.
    if (!doSpeak(id, text))
        reportFinished(id);
    return true;
}

void SpeechEngine::stop()
{
    doStop();
    if (m_live.isEmpty())
        return;
    const QList<quint64> stopped = m_live;
    m_live.clear();
    m_started.clear();
    m_lengths.clear();
    m_watchdog.stop();
    // One end for what was cut off, unless a new text has been handed over by the time it arrives.
    QMetaObject::invokeMethod(
        this,
        [this, stopped] {
            if (m_lastHandedOver > stopped.last())
                return;
            // One AudioStop is emitted for each text that was cut off, queued ones included.
            for (quint64 id : stopped) {
                Q_UNUSED(id);
                emit AudioStop();
            }
        },
        Qt::QueuedConnection);
}

void SpeechEngine::prepare(const QList<Hint> &likely)
{
    if (m_selected == 0)
        return;
    QList<Hint> kept;
    for (Hint hint : likely) {
        if (hint.text.isEmpty())
            continue;
        if (hint.pitch)
            hint.pitch = qBound(qMin(minimum(Param::Pitch), maximum(Param::Pitch)), *hint.pitch,
                                qMax(minimum(Param::Pitch), maximum(Param::Pitch)));
        kept.append(hint);
    }
    doPrepare(kept);
}

void SpeechEngine::doPrepare(const QList<Hint> &) {}

void SpeechEngine::doKeysLetGo() {}

void SpeechEngine::shutDown()
{
    stop();
    doShutDown();
}

void SpeechEngine::doShutDown() {}

void SpeechEngine::setWatchdogMs(int base, int perChar)
{
    m_watchdogBaseMs = base;
    m_watchdogPerCharMs = perChar;
}

void SpeechEngine::reportStarted(quint64 id)
{
    QMetaObject::invokeMethod(
        this, [this, id] { deliverStarted(id); }, Qt::QueuedConnection);
}

void SpeechEngine::reportFinished(quint64 id)
{
    QMetaObject::invokeMethod(
        this, [this, id] { deliverFinished(id); }, Qt::QueuedConnection);
}

void SpeechEngine::deliverStarted(quint64 id)
{
    if (!m_live.contains(id) || m_started.contains(id))
        return;
    m_started.append(id);
    armWatchdog();
    emit AudioStart();
}

void SpeechEngine::deliverFinished(quint64 id)
{
    if (!m_live.removeOne(id))
        return;
    m_started.removeOne(id);
    m_lengths.remove(id);
    armWatchdog();
    emit AudioStop();
}

void SpeechEngine::armWatchdog()
{
    if (m_live.isEmpty()) {
        m_watchdog.stop();
        return;
    }
    m_watchdog.start(m_watchdogBaseMs + m_watchdogPerCharMs * m_lengths.value(m_live.first()));
}

void SpeechEngine::watchdogFired()
{
    // The backend never answered: give the texts up so the program does not wait forever.
    const QList<quint64> pending = m_live;
    doStop();
    // pending is a copy because each deliverFinished call removes its id from m_live.
    for (quint64 id : pending)
        deliverFinished(id);
}
