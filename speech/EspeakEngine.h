#pragma once

#include "speech/OpenJTalkSynth.h"
#include "speech/SpeechEngine.h"
#include "speech/VoiceBackend.h"

#include <QList>

class EspeakVoice;
class OpenJTalkVoice;

// The default speech engine: the voices made on this computer, in a fixed order. Open JTalk's
// Japanese voice comes first when its program, dictionary and voice are installed, then espeak-ng's
// Japanese and English voices; so 1 Open JTalk, 2 espeak-ng Japanese, 3 espeak-ng English, or 1 and 2
// the espeak-ng ones without Open JTalk. Each voice has its backend and its own limits.
//
// Texts play one after another whatever voice they were handed over with. When Open JTalk fails on a
// text, espeak-ng Japanese reads what was not heard; when it fails for good, espeak-ng Japanese
// speaks every text of the Open JTalk voice from then on, and says so once, before the first.
//
// The environment variable TOLVANE_SPEECH_WAV_DIR names a folder that receives what is made:
// utterance-NNNN.wav and .txt for espeak-ng, openjtalk-NNNNN.wav and .txt for each Open JTalk chunk.
class EspeakEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // Open JTalk from where Debian installs it.
    explicit EspeakEngine(QObject *parent = nullptr);
    // Open JTalk from `openJTalk`; with an empty program, espeak-ng alone.
    explicit EspeakEngine(const OpenJTalkSynth::Files &openJTalk, QObject *parent = nullptr);
    ~EspeakEngine() override;

    static OpenJTalkSynth::Files withoutOpenJTalk() { return {}; }

    // False when no voice can speak at all; the engine then offers no engines.
    bool isUsable() const { return !m_voices.isEmpty(); }
    bool hasAudioDevice() const;
    bool hasOpenJTalk() const { return m_openJTalk != nullptr; }

    int engineCount() const override { return int(m_voices.size()); }
    QString modeName(int n) const override;
    QString secondName(int n) const override;
    int languageId(int n) const override;
    int minimum(Param param) const override;
    int maximum(Param param) const override;
    // The value last set for the selected engine.
    int value(Param param) const;

    void setWavDirectory(const QString &dir);
    // How long Open JTalk holds a text that follows an unheard one for another key.
    void setSkimWaitMs(int ms);

protected:
    bool doSelectEngine(int n) override;
    void doSetValue(Param param, int value) override;
    bool doSpeak(quint64 id, const QString &text) override;
    void doStop() override;
    // Only Open JTalk takes the hints: espeak-ng makes a line in a few milliseconds.
    void doPrepare(const QList<Hint> &likely) override;
    void doKeysLetGo() override;
    void doShutDown() override;

private:
    struct Voice {
        QString modeName;
        QString secondName;
        int languageId = 0;
        VoiceBackend *backend = nullptr;
        QByteArray espeakName;
        bool selectable = true;
        int pitch = 0;
        int speed = 0;
        int volume = 0;
    };
    struct Pending {
        VoiceBackend::Job job;
        VoiceBackend *backend = nullptr;
        bool handedOver = false;
    };

    void addVoice(const QString &modeName, const QString &secondName, int languageId, VoiceBackend *backend,
                  const QByteArray &espeakName, bool selectable);
    const Voice *selected() const;
    // What `voice` is given to say for `text`.
    static QString said(const QString &text, const Voice &voice);
    // An Open JTalk text as espeak-ng Japanese reads it, led the first time by why the voice changed.
    VoiceBackend::Job espeakJapanese(const VoiceBackend::Job &openJTalkJob);
    void dispatch();
    void onBackendFinished(quint64 id);
    void onHandedBack(quint64 id, const QString &text);

    EspeakVoice *m_espeak = nullptr;
    OpenJTalkVoice *m_openJTalk = nullptr;
    QList<Voice> m_voices;
    QList<Pending> m_pending;
    bool m_espeakJapanese = false; // espeak-ng has its Japanese voice, to take over from Open JTalk
    bool m_openJTalkGivenUp = false;
    bool m_sayGivenUp = false; // Open JTalk was given up and the user has not been told
};
