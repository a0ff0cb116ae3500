#pragma once

#include "speech/SpeechEngine.h"

#include <QHash>

// A speech engine for tests: it speaks nothing, records every text with the voice and parameters
// it would have been spoken with, and finishes a text only when told to, or at once with auto-finish.
// For whole-program tests it can also append each text to a transcript file, one line a text:
// engine, pitch, speed and volume, then the text, separated by tabs (line breaks in a text become spaces).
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

    // A text hinted at with prepare(), with the engine and the pitch it was hinted for.
    struct Prepared {
        QString text;
        int engine = 0;
        int pitch = 0;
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
    // Every text hinted at, in the order given, and each set of hints as it was given.
    const QList<Prepared> &prepared() const { return m_prepared; }
    const QList<QList<Prepared>> &hintSets() const { return m_hintSets; }
    int pendingCount() const { return int(m_pending.size()); }
    int stopCount() const { return m_stops; }

    // Plays the oldest pending text to its end (start and stop events follow on the event loop).
    bool finishNext();
    void clearRecord();
    // Every text plays to its end by itself as soon as it is handed over.
    void setAutoFinish(bool on) { m_autoFinish = on; }
    // False when the file cannot be opened for appending; texts are recorded in memory all the same.
    bool setTranscriptFile(const QString &path);
    // Each transcript line starts with the wall-clock time it was handed over, in microseconds since
    // 1970, and a tab: for timing a whole program from outside.
    void setTranscriptTimes(bool on) { m_transcriptTimes = on; }

protected:
    bool doSelectEngine(int n) override;
    void doSetValue(Param param, int value) override;
    bool doSpeak(quint64 id, const QString &text) override;
    void doStop() override;
    void doPrepare(const QList<Hint> &likely) override;

private:
    QList<Voice> m_voices;
    QHash<Param, int> m_values;
    QHash<Param, QPair<int, int>> m_limits;
    QList<Utterance> m_spoken;
    QList<Prepared> m_prepared;
    QList<QList<Prepared>> m_hintSets;
    QList<quint64> m_pending;
    int m_stops = 0;
    bool m_autoFinish = false;
    QString m_transcript;
    bool m_transcriptTimes = false;
};
