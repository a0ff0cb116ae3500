/*
 * Arms a single one-second timer when constructed, and the text is spoken once if it fires.
 */
#include "menu/SlowNotice.h"

#include "speech/SpeakRoutine.h"

SlowNotice::SlowNotice(const QString &text, std::function<void(const QString &)> say)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, [text, say = std::move(say)] { say(text); });
    m_timer.start();
}

SlowNotice::SlowNotice(const QString &text) : SlowNotice(text, [](const QString &t) { GlobalDef::Speak(t, false, 0); })
{}

SlowNotice::~SlowNotice()
{
    // Stopping here keeps a quicker operation silent.
    m_timer.stop();
}
