#pragma once

#include <QObject>

#include <memory>

// Stops the speech of the other clients of speech-dispatcher, Orca's among them, while the program
// speaks with its own voice. speech-dispatcher no longer tells a client who the others are, but
// each connection gets the next number and `CANCEL <number>` stops that client's speech alone: a
// connection of the silencer's own learns its number, and a round cancels every number below it
// but the program's own connections (SpeechdClient::ownClientIds), so the program's speech goes on.
//
// The rounds run on a thread of their own over a plain socket whose every read and write has a
// time limit: a missing daemon or one that never answers costs the UI thread nothing. Asking for a
// round while one is waiting or running asks for nothing more.
class SpeechdSilencer : public QObject
{
    Q_OBJECT
public:
    SpeechdSilencer();
    ~SpeechdSilencer() override;

    // Starts the silencer's thread; it connects at the first round.
    void start();
    // Ends the thread (without waiting on it) and closes the connection.
    void stop();
    bool isRunning() const { return m_shared != nullptr; }
    // Asks for a round; returns at once.
    void silence();

    // How long one read or write on the daemon's socket may take.
    void setLimitMs(int ms) { m_limitMs = ms; }

signals:
    // A round has ended: `cancelled` clients were told to stop; false `ok` when the daemon could not
    // be reached or did not answer in time.
    void roundDone(int cancelled, bool ok);

private:
    struct Shared;
    static void runRounds(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    int m_limitMs = 500;
};
