#pragma once

#include "speech/SpeechEngine.h"

#include <QHash>

// A speech engine for tests: it speaks nothing, records every text with the voice and parameters
// it would have been spoken with, and finishes a text only when told to.
class RecordingEngine : public SpeechEngine
{
    Q_OBJECT
public:
    struct Voice {
        QString modeName;
        QString secondName;
        int languageId = 1041;
        bool selectable = true;
    };
    struct Utterance {
        QString text;
        int engine = 0;
        int pitch = 0;
        int speed = 0;
        int volume = 0;
        int volume2 = 0;
    };

    // A Japanese and an English voice.
    static QList<Voice> defaultVoices();

    explicit RecordingEngine(QList<Voice> voices = defaultVoices(), QObject *parent = nullptr);

    int engineCount() const override { return int(m_voices.size()); }
    QString modeName(int n) const override;
    QString secondName(int n) const override;
    int languageId(int n) const override;
    int minimum(Param param) const override;
    int maximum(Param param) const override;
    void setLimits(Param param, int min, int max);
    int value(Param param) const { return m_values.value(param); }

    // Every text handed over, in order, and those not finished yet.
    const QList<Utterance> &spoken() const { return m_spoken; }
    QStringList texts() const;
    int pendingCount() const { return int(m_pending.size()); }
    int stopCount() const { return m_stops; }

    // Plays the oldest pending text to its end (start and stop events follow on the event loop).
    bool finishNext();
    void clearRecord();

protected:
    bool doSelectEngine(int n) override;
    void doSetValue(Param param, int value) override;
    bool doSpeak(quint64 id, const QString &text) override;
    void doStop() override;

private:
    QList<Voice> m_voices;
    QHash<Param, int> m_values;
    QHash<Param, QPair<int, int>> m_limits;
    QList<Utterance> m_spoken;
    QList<quint64> m_pending;
    int m_stops = 0;
};
