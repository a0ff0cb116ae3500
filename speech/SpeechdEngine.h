#pragma once

#include "speech/SpeechEngine.h"
#include "speech/SpeechdClient.h"
#include "speech/SpeechdLink.h"
#include "speech/UnheardTime.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QTimer>

// The user's own voices through speech-dispatcher: one engine for each voice of each output
// module, sorted by module and voice name. Every libspeechd call runs beside the program
// (SpeechdLink), so a daemon that is stopped, gone or slow never holds it.
//
// When the connection is lost (a call fails or goes unanswered), a new one is made until the daemon
// answers again; it gets the voice and values back, and the texts not yet ended are said again on it,
// each once more at most. Two seconds of texts waiting with none begun, added up across texts and
// keys (a daemon gone, or stopped before a call is given up), are told as a loss (VoiceLoss), and so
// is the return after it (a new connection, or a text begun), by voice before the next text too. While texts are spoken
// the daemon is asked now and then whether it is there, so one that went away mid-text is found.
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
    struct Text {
        quint64 id = 0;
        QString text;
        bool said = false;  // the connection that is up has it
        bool again = false; // said again after a loss already
        bool begun = false;
    };

    void postValue(Param param, int value);
    void say(Text &text);
    void onUp();
    void onDown();
    void onReported(quint64 id, bool finished);
    // Adds up the time texts wait with none begun, and tells the loss once it is due.
    void watchLoss(bool heard = false);
    void tellBack();
    void checkAlive();

    QList<SpeechdClient::Voice> m_voices;
    QHash<Param, int> m_values;
    SpeechdLink m_link;
    QList<Text> m_texts; // handed over and not ended, in order
    QElapsedTimer m_clock;
    UnheardTime m_unheard;
    QTimer m_lossWatch;
    QTimer m_alive;
    bool m_lossTold = false;
};
