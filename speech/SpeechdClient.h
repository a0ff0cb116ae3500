#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// One connection to speech-dispatcher through libspeechd. Every member but detach() blocks on the
// daemon, so it lives on a thread of its own and is only called there (SpeechdLink). The daemon's
// begin, end and cancel notices arrive on libspeechd's own thread and go to the report function.
// The members that return a bool answer false only when the connection is lost.
class SpeechdClient : public QObject
{
    Q_OBJECT
public:
    struct Voice {
        QString module;
        QString name;
        QString language; // as speech-dispatcher gives it: "ja", "en-us"
    };
    // Called from any thread: text `id` began (finished false) or ended, was cancelled or failed.
    using Report = std::function<void(quint64 id, bool finished)>;

    explicit SpeechdClient(Report report, QObject *parent = nullptr);
    ~SpeechdClient() override;

    // Connects (the daemon starts itself when needed); false with a reason when it cannot.
    bool open(QString *error);
    // Every output module's voices, sorted by module and name so the numbering stays the same.
    QList<Voice> listVoices();
    // A voice the daemon does not have leaves the one there was.
    bool selectVoice(const Voice &voice);
    bool setRate(int value);
    bool setPitch(int value);
    bool setVolume(int value);
    // Queues a text; its end is reported when the daemon refuses it.
    bool say(quint64 id, const QString &text);
    bool cancel();
    // The daemon answers on this connection.
    bool isConnected();
    // With `silenced`, the connection's own speech is cancelled first: the daemon goes on with what a
    // closed connection queued, and the texts of one given up are said again on the next.
    void close(bool silenced = false);

    // Thread-safe: no report comes from this client after it returns, and calls still queued do nothing.
    void detach();
    bool isDetached() const { return m_detached; }

    // Thread-safe: the daemon's numbers of the program's open connections, which the silencer spares.
    static QList<int> ownClientIds();

signals:
    // A call (or an attempt to connect) made for connection `generation` returned `ok`.
    void answered(int generation, bool ok, bool attempt);

private:
    struct Connection;
    Connection *m_conn = nullptr; // libspeechd's connection type is an unnamed struct
    std::atomic<bool> m_detached{false};
};
