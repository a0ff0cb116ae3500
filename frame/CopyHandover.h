#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;

// A second start of the program hands over to the copy already running, so the user hears that it
// runs: the first copy listens on a local socket beside its lock (SingleCopy::handoverPath), which
// only the same user may open; the second knocks, the first comes to the front and answers, and the
// second ends. A knock is the line "front"; the answer is the line "ok", sent once the first copy
// has handled it.
class CopyHandover : public QObject
{
    Q_OBJECT
public:
    explicit CopyHandover(QObject *parent = nullptr);

    // The first copy: starts listening at `path`. False when the socket cannot be made; the program
    // runs on without it.
    bool listen(const QString &path);
    bool isListening() const { return m_server.isListening(); }

    // The second copy: asks the copy listening at `path` to come to the front and waits for its
    // answer, for at most `timeoutMs`. True when it answered.
    static bool knock(const QString &path, int timeoutMs);
    // The same where the path may be written only a moment later: `where` is asked again at each try.
    // A copy found listening within `timeoutMs` is given `answerMs` from then on when that is longer
    // (a copy still starting answers once its start is done).
    static bool knock(const std::function<QString()> &where, int timeoutMs, int answerMs = 0);

    // True when the process at the other end of the local socket runs as this user.
    static bool isSameUser(qintptr socketDescriptor);

signals:
    // A second start asked for the program.
    void knocked();

private:
    void accept();
    void readKnock(QLocalSocket *socket);

    // A child, so it moves with the handover to another thread.
    QLocalServer m_server;
};
