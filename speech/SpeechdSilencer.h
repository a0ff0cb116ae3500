#pragma once

#include <QObject>

#include <memory>
#include <thread>

// Stops the speech of the other clients of speech-dispatcher, Orca's among them, while the program
// speaks with its own voice, whenever they connected (an Orca restarted meanwhile too). Without a
// speech-dispatcher connection of the program's own a round is one `CANCEL all`. With one
// (SpeechdClient::ownClientIds), whose speech must go on, speech-dispatcher tells a client nothing of
// the others, but each connection gets the next number and `CANCEL <number>` stops that client
// alone: the silencer's own connection learns the latest number, is made anew every few seconds to
// learn of later clients, and a round cancels every number below it but the program's own.
//
// The rounds run on a thread of their own over a plain socket whose every read and write has a
// time limit: a missing daemon or one that never answers costs the UI thread nothing. Asking for a
// round while one is waiting or running asks for nothing more. The thread touches nothing but what
// it shares with this object, and stop() cuts its socket short and joins it.
class SpeechdSilencer : public QObject
{
    Q_OBJECT
public:
    SpeechdSilencer();
    ~SpeechdSilencer() override;

    // Starts the silencer's thread; it connects at the first round.
    void start();
    // Ends the thread and closes the connection; a read or write under way is cut short, so this
    // takes no longer than a connect to the daemon.
    void stop();
    bool isRunning() const { return m_shared != nullptr; }
    // Asks for a round; returns at once.
    void silence();

    // How long one read or write on the daemon's socket may take.
    void setLimitMs(int ms) { m_limitMs = ms; }

signals:
    // A round has ended: `cancelled` CANCEL commands were sent; false `ok` when the daemon could not
    // be reached or did not answer in time.
    void roundDone(int cancelled, bool ok);

private:
    struct Shared;
    static void runRounds(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    int m_limitMs = 500;
};
