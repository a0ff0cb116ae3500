#include "webtext/HttpSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Runs a check when anything on the application object changes: a stop request (DownloadCancel) is
// such a change, made from a key handler that runs while a transfer waits.
class SessionStopWatch : public QObject
{
public:
    explicit SessionStopWatch(std::function<void()> wake) : m_wake(std::move(wake))
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~SessionStopWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange && watched == QCoreApplication::instance())
            m_wake();
        return false;
    }

private:
    std::function<void()> m_wake;
};

} // namespace

HttpSession::HttpSession()
{
    // Counted by libcurl: every client in the program and in its plug-ins may call it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    if (m_multi) {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpSession::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpSession::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

HttpSession::~HttpSession()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_timer.stop();
    m_watches.clear();
    m_retired.clear();
    curl_global_cleanup();
}

CURLcode HttpSession::perform(CURL *easy, const std::function<bool()> &check)
{
    m_retired.clear();
    if (!m_multi || !easy || m_easy)
        return CURLE_FAILED_INIT;
    shutNoisyConnections();
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &HttpSession::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &HttpSession::onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    m_easy = easy;
    m_check = check;
    m_done = false;
    m_dropConnection = false;
    m_tried = Tried();
    // Whole only when libcurl says so: a loop left before its word (the program ending) is a stop.
    m_result = CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        m_easy = nullptr;
        m_check = nullptr;
        return CURLE_FAILED_INIT;
    }
    QEventLoop loop;
    m_loop = &loop;
    {
        const SessionStopWatch stops([this] {
            if (!m_done && !m_acting && m_check && !m_check())
                finish(CURLE_ABORTED_BY_CALLBACK);
        });
        // Adding the handle asked for the timer: libcurl starts at its first tick.
        if (!m_done)
            loop.exec();
    }
    m_loop = nullptr;
    curl_socket_t kept = CURL_SOCKET_BAD;
    if (m_dropConnection && curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &kept) == CURLE_OK && m_sockets.count(kept))
        shut(kept);
    // Also what ends a transfer stopped half-way: its connection is closed, never reused.
    curl_multi_remove_handle(m_multi, easy);
    m_easy = nullptr;
    m_check = nullptr;
    m_retired.clear();
    return m_result;
}

void HttpSession::interrupt()
{
    if (m_easy && !m_done)
        finish(CURLE_ABORTED_BY_CALLBACK);
}

int HttpSession::onSocket(CURL *, curl_socket_t socket, int what, void *session, void *)
{
    static_cast<HttpSession *>(session)->watch(socket, what);
    return 0;
}

int HttpSession::onTimer(CURLM *, long timeoutMs, void *session)
{
    QTimer &timer = static_cast<HttpSession *>(session)->m_timer;
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

curl_socket_t HttpSession::onOpenSocket(void *session, curlsocktype, curl_sockaddr *address)
{
    auto *self = static_cast<HttpSession *>(session);
    const sockaddr *where = &address->addr;
    self->m_tried.address = QHostAddress(where);
    self->m_tried.port = where->sa_family == AF_INET6  ? ntohs(reinterpret_cast<const sockaddr_in6 *>(where)->sin6_port)
                         : where->sa_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in *>(where)->sin_port)
                                                       : 0;
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        self->m_sockets.insert(socket);
    return socket;
}

int HttpSession::onCloseSocket(void *session, curl_socket_t socket)
{
    static_cast<HttpSession *>(session)->m_sockets.erase(socket);
    return ::close(socket);
}

void HttpSession::shutNoisyConnections()
{
    // No transfer runs: every open socket belongs to a kept connection, which has nothing to say.
    std::vector<pollfd> polls;
    for (const curl_socket_t socket : m_sockets)
        polls.push_back(pollfd{socket, POLLIN | POLLPRI, 0});
    if (polls.empty() || ::poll(polls.data(), nfds_t(polls.size()), 0) <= 0)
        return;
    for (const pollfd &p : polls) {
        if (p.revents != 0)
            shut(p.fd);
    }
}

void HttpSession::shut(curl_socket_t socket)
{
    // Shut, not closed: the socket stays libcurl's to close. What had already come is read away, so
    // that libcurl's look at the connection finds it ended rather than alive with bytes to read; and
    // should more be left, a request on it fails at once, which libcurl answers with a new connection.
    ::shutdown(socket, SHUT_RDWR);
    char waste[4096];
    for (int i = 0; i < 64 && ::recv(socket, waste, sizeof waste, MSG_DONTWAIT) > 0; ++i) {
    }
}

void HttpSession::watch(curl_socket_t socket, int what)
{
    auto found = m_watches.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found == m_watches.end())
            return;
        // This may run inside one of the socket's own signals.
        for (QSocketNotifier *notifier : {found->second->read.get(), found->second->write.get()}) {
            if (notifier)
                notifier->setEnabled(false);
        }
        m_retired.push_back(std::move(found->second));
        m_watches.erase(found);
        return;
    }
    if (found == m_watches.end())
        found = m_watches.emplace(socket, std::make_unique<Watch>()).first;
    Watch &w = *found->second;
    const auto make = [this, socket](QSocketNotifier::Type type, int events) {
        auto notifier = std::make_unique<QSocketNotifier>(qintptr(socket), type);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this, socket, events] { act(socket, events); });
        return notifier;
    };
    if ((what & CURL_POLL_IN) && !w.read)
        w.read = make(QSocketNotifier::Read, CURL_CSELECT_IN);
    if ((what & CURL_POLL_OUT) && !w.write)
        w.write = make(QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read)
        w.read->setEnabled(what & CURL_POLL_IN);
    if (w.write)
        w.write->setEnabled(what & CURL_POLL_OUT);
}

void HttpSession::act(curl_socket_t socket, int events)
{
    if (m_acting || !m_multi)
        return;
    m_acting = true;
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    m_acting = false;
    // Before the end is taken: the check also hands on what the step brought.
    if (m_easy && !m_done && m_check && !m_check())
        finish(CURLE_ABORTED_BY_CALLBACK);
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy && !m_done)
            finish(message->data.result);
    }
}

void HttpSession::finish(CURLcode result)
{
    m_done = true;
    m_result = result;
    if (m_loop)
        m_loop->quit();
}
