#pragma once

#include "speech/VoiceBackend.h"

#include <QThread>

#include <atomic>

class AudioPlayer;
class EspeakWorker;

// espeak-ng in this process as a backend: synthesis on a thread of its own (Japanese text read through
// MeCab first, since espeak-ng reads no kanji), audio through an AudioPlayer.
class EspeakVoice : public VoiceBackend
{
    Q_OBJECT
public:
    explicit EspeakVoice(QObject *parent = nullptr);
    ~EspeakVoice() override;

    // False when espeak-ng could not start.
    bool isUsable() const { return m_usable; }
    bool hasVoice(const QByteArray &voice) const;
    bool hasAudioDevice() const;
    // When set, every utterance also goes there as utterance-NNNN.wav with utterance-NNNN.txt.
    void setWavDirectory(const QString &dir) { m_wavDir = dir; }

    Limits limits(SpeechEngine::Param param) const override;
    // espeak-ng's words a minute for `speed` within limits().
    static int rateOf(int speed);
    void speak(const Job &job) override;
    void stop() override;

private:
    void onAudio(quint64 id, const QByteArray &pcm);
    void onDone(quint64 id);

    bool m_usable = false;
    QString m_wavDir;
    quint64 m_lastId = 0;
    std::atomic<quint64> m_cancelledThrough{0};
    QThread m_thread;
    EspeakWorker *m_worker = nullptr;
    AudioPlayer *m_player = nullptr;
};
