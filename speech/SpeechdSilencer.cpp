#include "speech/SpeechdSilencer.h"

#include "speech/SpeechdClient.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>

#include <speech-dispatcher/libspeechd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

struct SpeechdSilencer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool wanted = false;
    bool stopping = false;
    SpeechdSilencer *owner = nullptr; // null once the owner has let go
    int limitMs = 500;
    // The program's own connections as the UI thread last knew them: the thread reads nothing else.
    QList<int> spared;
    // The socket of the round under way, so stop() can cut a read or write short.
    int fd = -1;
};

namespace {

// One SSIP connection, every read and write bounded by the socket's time limits.
class Connection
{
public:
    ~Connection() { close(); }
    bool isOpen() const { return m_fd >= 0; }
    int ownId() const { return m_ownId; }

    bool open(int limitMs, std::mutex &mutex, int &published, const bool &stopping)
    {
        close();
        char *error = nullptr;
        SPDConnectionAddress *address = spd_get_default_address(&error);
        free(error);
        if (!address)
            return false;
        m_fd = connectTo(*address, limitMs);
        SPDConnectionAddress__free(address);
        if (m_fd < 0)
            return false;
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                close();
                return false;
            }
            published = m_fd;
        }
        m_published = &published;
        m_mutex = &mutex;
        m_openedAt.start();
        QList<QByteArray> reply;
        bool ok = command("SET SELF CLIENT_NAME " + userName() + ":tolvane:silencer", &reply) &&
                  command("HISTORY GET CLIENT_ID", &reply) && !reply.isEmpty();
        m_ownId = ok ? reply.first().mid(4).toInt(&ok) : 0;
        if (!ok || m_ownId <= 0) {
            close();
            return false;
        }
        return true;
    }

    void close()
    {
        if (m_published) {
            std::lock_guard lock(*m_mutex);
            *m_published = -1;
        }
        m_published = nullptr;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_ownId = 0;
        m_pending.clear();
    }

    qint64 age() const { return m_openedAt.elapsed(); }

    // Cancels the speech of every other client but `spared`; how many commands it took, or -1. With
    // nothing to spare one CANCEL for all does it, whenever each client connected. Otherwise every
    // number below the connection's own, which a new connection now and then moves up to the
    // clients that connected since.
    int cancelOthers(const QList<int> &spared)
    {
        if (spared.isEmpty()) {
            QList<QByteArray> reply;
            return command("CANCEL all", &reply) ? 1 : -1;
        }
        QByteArray batch;
        int count = 0;
        for (int id = 1; id < m_ownId; ++id) {
            if (spared.contains(id))
                continue;
            batch += "CANCEL " + QByteArray::number(id) + "\r\n";
            ++count;
        }
        // One write and then the answers, so a round costs one trip to the daemon however many clients.
        if (count == 0)
            return 0;
        if (!writeAll(batch))
            return -1;
        for (int i = 0; i < count; ++i) {
            QList<QByteArray> reply;
            if (!readReply(&reply))
                return -1;
        }
        return count;
    }

private:
    static QByteArray userName()
    {
        const passwd *pw = getpwuid(getuid());
        return pw && pw->pw_name ? QByteArray(pw->pw_name) : QByteArray("user");
    }

    static void setLimits(int fd, int limitMs)
    {
        timeval limit{limitMs / 1000, (limitMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit); // bounds connect() as well
    }

    static int connectTo(const SPDConnectionAddress &address, int limitMs)
    {
        if (address.method == SPD_METHOD_UNIX_SOCKET && address.unix_socket_name) {
            sockaddr_un where{};
            where.sun_family = AF_UNIX;
            if (std::strlen(address.unix_socket_name) >= sizeof where.sun_path)
                return -1;
            std::strcpy(where.sun_path, address.unix_socket_name);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            setLimits(fd, limitMs);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        if (address.method == SPD_METHOD_INET_SOCKET && address.inet_socket_host) {
            addrinfo hints{};
            hints.ai_socktype = SOCK_STREAM;
            addrinfo *found = nullptr;
            const QByteArray port = QByteArray::number(address.inet_socket_port);
            if (getaddrinfo(address.inet_socket_host, port.constData(), &hints, &found) != 0)
                return -1;
            int fd = -1;
            for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
                fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
                if (fd < 0)
                    continue;
                setLimits(fd, limitMs);
                if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
                    ::close(fd);
                    fd = -1;
                }
            }
            freeaddrinfo(found);
            return fd;
        }
        return -1;
    }

    bool writeAll(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    bool readLine(QByteArray *line)
    {
        for (;;) {
            const qsizetype end = m_pending.indexOf("\r\n");
            if (end >= 0) {
                *line = m_pending.left(end);
                m_pending.remove(0, end + 2);
                return true;
            }
            // An answer is a few short lines; more than this is not the daemon talking.
            if (m_pending.size() > 65536)
                return false;
            char buffer[4096];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            m_pending.append(buffer, n);
        }
    }

    // One answer: its data lines ("245-7") without the code; false on an error code or no answer.
    bool readReply(QList<QByteArray> *data)
    {
        data->clear();
        QByteArray line;
        while (readLine(&line)) {
            if (line.size() < 4)
                return false;
            if (line.at(3) == '-') {
                data->append(line);
                continue;
            }
            return line.at(0) == '2';
        }
        return false;
    }

    bool command(const QByteArray &text, QList<QByteArray> *data) { return writeAll(text + "\r\n") && readReply(data); }

    int m_fd = -1;
    int m_ownId = 0;
    QByteArray m_pending;
    QElapsedTimer m_openedAt;
    std::mutex *m_mutex = nullptr;
    int *m_published = nullptr;
};

// How long the silencer's own connection is kept while the program spares connections of its own:
// a client that connects later has a higher number, and is silenced once the connection is new.
constexpr qint64 kRenewMs = 2000;

} // namespace

void SpeechdSilencer::runRounds(std::shared_ptr<Shared> shared)
{
    Connection connection;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->wanted || shared->stopping; });
        if (shared->stopping)
            return;
        shared->wanted = false;
        const int limitMs = shared->limitMs;
        const QList<int> spared = shared->spared;
        lock.unlock();
        if (connection.isOpen() && !spared.isEmpty() && connection.age() > kRenewMs)
            connection.close();
        int cancelled = -1;
        if (connection.isOpen() || connection.open(limitMs, shared->mutex, shared->fd, shared->stopping))
            cancelled = connection.cancelOthers(spared);
        // A failed connection is opened again at the next round: the daemon may have come back.
        if (cancelled < 0)
            connection.close();
        lock.lock();
        if (shared->owner) {
            SpeechdSilencer *owner = shared->owner;
            // A round of a silencer stopped before it is told is not told: it was not asked for now.
            const std::weak_ptr<Shared> asked = shared;
            QMetaObject::invokeMethod(
                owner,
                [owner, cancelled, asked] {
                    if (const std::shared_ptr<Shared> current = asked.lock(); current && current == owner->m_shared)
                        emit owner->roundDone(qMax(cancelled, 0), cancelled >= 0);
                },
                Qt::QueuedConnection);
        }
    }
}

SpeechdSilencer::SpeechdSilencer() = default;

SpeechdSilencer::~SpeechdSilencer()
{
    stop();
}

void SpeechdSilencer::start()
{
    stop();
    m_shared = std::make_shared<Shared>();
    m_shared->owner = this;
    m_shared->limitMs = m_limitMs;
    m_thread = std::thread(runRounds, m_shared);
}

void SpeechdSilencer::stop()
{
    if (!m_shared)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->owner = nullptr;
        // A read or write under way ends at once instead of at its time limit.
        if (m_shared->fd >= 0)
            ::shutdown(m_shared->fd, SHUT_RDWR);
    }
    m_shared->wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_shared.reset();
}

void SpeechdSilencer::silence()
{
    if (!m_shared)
        return;
    const QList<int> spared = SpeechdClient::ownClientIds();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->wanted = true;
        m_shared->limitMs = m_limitMs;
        m_shared->spared = spared;
    }
    m_shared->wake.notify_one();
}
