#pragma once

#include "speech/SpeechEngine.h"
#include "speech/SpeechdClient.h"

#include <QHash>
#include <QTimer>

#include <functional>

class QThread;

// The user's own voices through speech-dispatcher: one engine for each voice of each output
// module, sorted by module and voice name. Every libspeechd call runs on a thread of its own;
// a call that does not return in time makes the engine drop that connection and open a new one,
// so a stuck daemon never freezes the program.
class SpeechdEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // Waits at most `answerMs` for the daemon to list its voices. Listing is slow (espeak-ng's module
    // names every voice with each of its ~100 variants: about 3 s on an idle machine).
    explicit SpeechdEngine(int answerMs = 20000, QObject *parent = nullptr);
    ~SpeechdEngine() override;

    int engineCount() const override { return int(m_voices.size()); }
    QString modeName(int n) const override;
    QString secondName(int n) const override;
    int languageId(int n) const override;
    // speech-dispatcher takes rate, pitch and volume from -100 to 100.
    int minimum(Param) const override { return -100; }
    int maximum(Param) const override { return 100; }
    int value(Param param) const { return m_values.value(param); }

    // Windows language id of a speech-dispatcher language code ("ja" 1041, "en-us" 1033); 0 when unknown.
    static int languageIdOf(const QString &code);

protected:
    bool doSelectEngine(int n) override;
    void doSetValue(Param param, int value) override;
    bool doSpeak(quint64 id, const QString &text) override;
    void doStop() override;

private:
    void startClient();
    void abandonClient();
    void post(std::function<void(SpeechdClient *)> call);
    void onCallDone();
    void callWatchFired();
    void applyVoiceAndValues();

    QList<SpeechdClient::Voice> m_voices;
    QHash<Param, int> m_values;
    QThread *m_thread = nullptr;
    SpeechdClient *m_client = nullptr;
    int m_inFlight = 0;
    int m_answerMs;
    QTimer m_callWatch;
};
