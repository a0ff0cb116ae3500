#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QThread;
class SpeechdClient;

// The program's texts spoken beside Orca in screen-reader mode. Orca speaks through
// speech-dispatcher, so each text goes to the same daemon on a connection of the program's own, in
// the user's default voice, a new text cutting off the one before.
//
// Every libspeechd call runs on a thread of its own and the UI thread never waits on one. A call
// the daemon does not answer within a moment, or a text it refuses, ends the connection for the rest
// of the run: the text goes to the fallback (the clipboard) and so does every later one, so nothing
// is lost and nothing stalls.
class CVoiceSource_Orca : public QObject
{
    Q_OBJECT
public:
    using Fallback = std::function<bool(const QString &)>;

    static CVoiceSource_Orca &instance();
    ~CVoiceSource_Orca() override;

    // Looks for Orca; when it runs, connects to speech-dispatcher in the background. True when Orca runs.
    bool InitInstance();
    // Orca runs and the daemon has not failed.
    bool IsActive() const { return m_found && m_client; }
    // Hands `text` to the daemon; false when this output cannot take it. When the daemon fails to
    // take it after all, it goes to `fallback`.
    bool Speak(const QString &text, Fallback fallback);
    // Stops the program's own text; Orca's speech goes on.
    void VoiceReset();
    // Drops the connection and forgets Orca.
    void ExitInstance();

    // How long a call may take before the daemon counts as failed.
    void setCallLimitMs(int ms) { m_callLimitMs = ms; }

signals:
    // The daemon began (finished false) or ended text `id` (the value Speak's texts are counted by).
    void reported(quint64 id, bool finished);
    // The daemon failed: from now on the texts go to the fallback.
    void gaveUp();

private:
    CVoiceSource_Orca() = default;
    void startClient();
    void post(quint64 id, std::function<bool(SpeechdClient *)> call);
    void callDone(int generation, quint64 id, bool ok);
    void giveUp();

    bool m_found = false;
    QThread *m_thread = nullptr;
    SpeechdClient *m_client = nullptr;
    int m_generation = 0;
    int m_inFlight = 0;
    quint64 m_nextId = 1;
    int m_callLimitMs = 3000;
    QTimer m_callWatch;
    // Texts handed over that the daemon has not yet taken, with where each goes if it never does.
    QHash<quint64, QString> m_unconfirmed;
    Fallback m_fallback;
};
