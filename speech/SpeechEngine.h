#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// The program's speech output: a set of voices ("engines", numbered from 1 in a stable order), one of
// them selected, a queue of texts and their start and end events. Backends implement the do* members
// and report their progress with reportStarted/reportFinished from any thread.
//
// The contract every backend gets from this class:
// - a text counts as speaking from the moment speak() accepts it;
// - every accepted text ends in exactly one AudioStop (finished, stopped, failed, or given up by the
//   watchdog), unless it was stopped and another text was handed over before that stop was delivered:
//   then its events are dropped, so a stale end never cuts into the new text;
// - events reach the thread this object lives on (the UI thread), never synchronously inside speak()
//   or stop().
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    enum class Param { Pitch, Speed, Volume, Volume2 };

    explicit SpeechEngine(QObject *parent = nullptr);
    ~SpeechEngine() override;

    virtual int engineCount() const = 0;
    // Name, second name and language id (1041 Japanese, 1033 English) of engine n; "" and 0 out of range.
    virtual QString modeName(int n) const = 0;
    virtual QString secondName(int n) const = 0;
    virtual int languageId(int n) const = 0;
    // False when there is no such engine or it cannot be used; the selection is then unchanged.
    bool selectEngine(int n);
    int selectedEngine() const { return m_selected; }

    // Limits of the selected engine, and the value last set within them.
    virtual int minimum(Param param) const = 0;
    virtual int maximum(Param param) const = 0;
    void setValue(Param param, int value);

    // Queues a text behind what is speaking. False when the text was not accepted (no engine).
    bool speak(const QString &text);
    // Stops speaking and drops queued texts.
    void stop();
    bool isBusy() const { return !m_live.isEmpty(); }
    // A text likely to be spoken, with the selected engine and its values, except the pitch when one
    // is given (kept within the limits as setValue would).
    struct Hint {
        QString text;
        std::optional<int> pitch;
    };
    // The texts likely to be spoken next, the likeliest first, in place of those given before: a
    // backend that needs time before a text sounds may make them ready meanwhile. It changes nothing
    // a caller sees, and never makes a sound or an event.
    void prepare(const QList<Hint> &likely);
    // The user let go of the keys (a key up that is no key repeat's).
    void keysLetGo() { doKeysLetGo(); }
    // Stops speaking and ends whatever the backends keep running for later (the program is ending).
    void shutDown();

    // How long the text in front may go without a sign of life (its start or its end) before the
    // watchdog ends it and everything queued behind it: base + perChar for each of its characters.
    void setWatchdogMs(int base, int perChar);
    // Milliseconds left before the watchdog gives up, -1 when it is not running.
    int watchdogRemainingMs() const { return m_watchdog.remainingTime(); }

signals:
    void AudioStart();
    void AudioStop();

protected:
    virtual bool doSelectEngine(int n) = 0;
    virtual void doSetValue(Param param, int value) = 0;
    // Hands text `id` to the backend; false when it cannot be spoken at all.
    virtual bool doSpeak(quint64 id, const QString &text) = 0;
    virtual void doStop() = 0;
    // Nothing by default: most backends are quick enough without the hints.
    virtual void doPrepare(const QList<Hint> &likely);
    // Nothing by default: only a backend that holds texts back while keys come needs to know.
    virtual void doKeysLetGo();
    // Stops by default: most backends keep nothing running.
    virtual void doShutDown();

    // Thread-safe: the backend began or ended playing text `id`.
    void reportStarted(quint64 id);
    void reportFinished(quint64 id);

private:
    void deliverStarted(quint64 id);
    void deliverFinished(quint64 id);
    void watchdogFired();
    void armWatchdog();

    int m_selected = 0;
    quint64 m_nextId = 0;
    quint64 m_lastHandedOver = 0;
    QList<quint64> m_live;
    QList<quint64> m_started;
    QHash<quint64, int> m_lengths;
    QTimer m_watchdog;
    int m_watchdogBaseMs = 10000;
    int m_watchdogPerCharMs = 500;
};
