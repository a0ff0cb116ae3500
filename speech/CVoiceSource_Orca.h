#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SpeechdLink;

// The program's texts spoken beside Orca in screen-reader mode. Orca speaks through
// speech-dispatcher, so each text goes to the same daemon on a connection of the program's own, in
// the user's default voice, a new text cutting off the one before.
//
// Every libspeechd call runs beside the program (SpeechdLink) and the UI thread never waits on one.
// A call the daemon does not answer within a moment, or one it fails, loses the connection: the
// text it did not take goes to the fallback (the clipboard) behind the words of the loss, which go
// to standard error too, and so does every later text while the daemon is away, so nothing is lost
// and nothing stalls. The connection is made again until the daemon answers; then the return is
// told on standard error and the texts are spoken again, the first led by the words of the return.
class CVoiceSource_Orca : public QObject
{
    Q_OBJECT
public:
    using Fallback = std::function<bool(const QString &)>;

    static CVoiceSource_Orca &instance();
    ~CVoiceSource_Orca() override;

    // Looks for Orca; when it runs, connects to speech-dispatcher in the background. True when Orca runs.
    bool InitInstance();
    // Orca runs and the daemon is not lost: connected, or being connected for the first time.
    bool IsActive() const;
    // Hands `text` to the daemon; false when this output cannot take it. When the daemon fails to
    // take it after all, it goes to `fallback`.
    bool Speak(const QString &text, Fallback fallback);
    // Stops the program's own text; Orca's speech goes on.
    void VoiceReset();
    // Drops the connection and forgets Orca.
    void ExitInstance();

    // How long a call may take before the daemon counts as lost.
    void setCallLimitMs(int ms);

signals:
    // The daemon began (finished false) or ended text `id` (the value Speak's texts are counted by).
    void reported(quint64 id, bool finished);
    // The daemon was lost: the texts go to the fallback until it is back.
    void lost();
    void back();

private:
    CVoiceSource_Orca() = default;
    void say(const QString &text);
    void onUp();
    void onDown();

    bool m_found = false;
    bool m_lost = false;
    std::unique_ptr<SpeechdLink> m_link;
    quint64 m_nextId = 1;
    int m_callLimitMs = 3000;
    // Texts handed over that the daemon has not yet taken, with where each goes if it never does.
    QHash<quint64, QString> m_unconfirmed;
    // The text given while the first connection is made, said once it is.
    QString m_waiting;
    Fallback m_fallback;
};
