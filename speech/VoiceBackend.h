#pragma once

#include "speech/SpeechEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// One synthesizer behind EspeakEngine's voices. It speaks the texts it is given in the order given,
// each with the values it came with, and tells when each starts and ends: exactly one finished() per
// text, never from inside speak() or stop(). Lives on the UI thread.
class VoiceBackend : public QObject
{
    Q_OBJECT
public:
    struct Job {
        quint64 id = 0;
        QString text;
        QByteArray voice; // espeak-ng's voice name; Open JTalk has a single voice
        bool japanese = true;
        int pitch = 0; // values within limits()
        int speed = 0;
        int volume = 0;
    };
    struct Limits {
        int min = 0;
        int max = 0;
        int start = 0;
    };

    using QObject::QObject;

    virtual Limits limits(SpeechEngine::Param param) const = 0;
    virtual void speak(const Job &job) = 0;
    // Silences the output at once and forgets every text, without events.
    virtual void stop() = 0;
    // The texts likely to come next (their ids unused), the likeliest first, in place of those given
    // before; nothing by default.
    virtual void prepare(const QList<Job> &likely);
    // The user let go of the keys: what was held back while keys came faster than texts were heard
    // may start at once. Nothing by default.
    virtual void keysLetGo();

    // `value` within `from` moved to the same place within `to`.
    static int rescale(int value, const Limits &from, const Limits &to);

    // The speed every voice takes: 0 is the voice's normal rate and each step of the scale the same
    // factor faster, so the ten menu levels spread evenly from slow to what experienced listeners use
    // (level 5 normal, level 10 `fastest` times as fast, level 1 less than half as fast).
    static constexpr Limits kSpeedLimits{-100, 100, 0};
    // How many times the normal rate `speed` (within kSpeedLimits) is, for a voice whose top speed
    // is `fastest` times its normal rate.
    static double speedFactor(int speed, double fastest);

signals:
    void started(quint64 id);
    void finished(quint64 id);
};
