#include "frame/CopyHandover.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kKnock = QByteArrayLiteral("front\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// Nothing longer is a knock; a peer that sends more is dropped.
constexpr qint64 kMaxLine = 64;
// A first copy may still be starting when the second knocks: it is tried again this often.
constexpr int kRetryMs = 100;

int remaining(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(deadline.remainingTime(), 0));
}

} // namespace

CopyHandover::CopyHandover(QObject *parent) : QObject(parent), m_server(this)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CopyHandover::accept);
}

bool CopyHandover::listen(const QString &path)
{
    // Whoever holds the lock owns the name: a socket left there by a copy that crashed is stale.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(path);
}

bool CopyHandover::isSameUser(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer))
        return false;
    return peer.uid == ::getuid();
}

void CopyHandover::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readKnock(socket); });
        readKnock(socket);
    }
}

void CopyHandover::readKnock(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxLine);
    // One knock per connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (line == kKnock) {
        emit knocked();
        socket->write(kAnswer);
        socket->flush();
    }
    socket->disconnectFromServer();
}

bool CopyHandover::knock(const QString &path, int timeoutMs)
{
    return knock([&path] { return path; }, timeoutMs);
}

bool CopyHandover::knock(const std::function<QString()> &where, int timeoutMs, int answerMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        const QString path = where();
        if (!path.isEmpty())
            socket.connectToServer(path);
        if (!path.isEmpty() && socket.waitForConnected(qMin(remaining(deadline), kRetryMs)))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(unsigned(qMin(remaining(deadline), kRetryMs)));
    }
    // A socket somebody else made in a shared folder is not our program.
    if (!isSameUser(socket.socketDescriptor()))
        return false;
    const QDeadlineTimer answered(qMax(remaining(deadline), answerMs));
    socket.write(kKnock);
    if (!socket.waitForBytesWritten(remaining(answered)) && socket.bytesToWrite() > 0)
        return false;
    while (!socket.canReadLine()) {
        if (answered.hasExpired() || !socket.waitForReadyRead(remaining(answered)))
            return false;
    }
    return socket.readLine(kMaxLine) == kAnswer;
}
