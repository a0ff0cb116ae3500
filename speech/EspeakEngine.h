#pragma once

#include "speech/EspeakSynth.h"
#include "speech/SpeechEngine.h"

#include <QHash>
#include <QThread>

#include <atomic>

class AudioPlayer;
class EspeakWorker;

// The default speech engine: espeak-ng in this process, with two engines in a fixed order,
// 1 Japanese (1041) and 2 English (1033). Japanese text is read through MeCab first, since
// espeak-ng reads no kanji. Synthesis runs on a thread of its own; audio plays through Qt Multimedia.
//
// The environment variable TOLVANE_SPEECH_WAV_DIR names a folder that receives every utterance as
// utterance-NNNN.wav, with utterance-NNNN.txt telling the voice, values and text espeak-ng was given.
class EspeakEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit EspeakEngine(QObject *parent = nullptr);
    ~EspeakEngine() override;

    // False when espeak-ng could not start; the engine then offers no engines.
    bool isUsable() const { return m_usable; }
    bool hasAudioDevice() const;

    int engineCount() const override { return m_usable ? 2 : 0; }
    QString modeName(int n) const override;
    QString secondName(int n) const override;
    int languageId(int n) const override;
    int minimum(Param param) const override;
    int maximum(Param param) const override;
    int value(Param param) const { return m_values.value(param); }

    void setWavDirectory(const QString &dir) { m_wavDir = dir; }

protected:
    bool doSelectEngine(int n) override;
    void doSetValue(Param param, int value) override;
    bool doSpeak(quint64 id, const QString &text) override;
    void doStop() override;

private:
    void onAudio(quint64 id, const QByteArray &pcm);
    void onDone(quint64 id);

    bool m_usable = false;
    bool m_voiceOk[2] = {false, false};
    QHash<Param, int> m_values;
    QString m_wavDir;
    quint64 m_lastId = 0;
    std::atomic<quint64> m_cancelledThrough{0};
    QThread m_thread;
    EspeakWorker *m_worker = nullptr;
    AudioPlayer *m_player = nullptr;
};
