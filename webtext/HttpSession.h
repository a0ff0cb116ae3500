#pragma once

#include <curl/curl.h>

#include <QHostAddress>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QEventLoop;
class QSocketNotifier;

// The connections of one HTTP client: a libcurl multi handle, whose cache keeps a connection open for
// the next download from the same host (HTTP/2 where the server offers it), driven by Qt's event loop
// on this thread through socket notifiers and a timer. It runs one transfer at a time, in a blocking
// call that lets keys and timers run meanwhile. libcurl's callbacks only store what arrives: the
// program's own code runs between libcurl's steps, never inside one.
//
// A kept connection is taken again only while it is quiet: one that has bytes waiting between
// transfers (a stray answer, the rest of a body longer than announced, a close) is shut before the
// next transfer starts, so that libcurl finds it dead and opens another instead of reading what the
// server sent unasked as the next answer.
class HttpSession
{
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    // Runs `easy` to its end. `check` runs after every step of the transfer and whenever a stop may
    // have been asked for (a change on the application object, as DownloadCancel makes); false ends
    // the transfer. Answers libcurl's result, or CURLE_ABORTED_BY_CALLBACK for a transfer ended so.
    CURLcode perform(CURL *easy, const std::function<bool()> &check);
    // Safe from a handler that runs during perform, never from inside a libcurl callback: ends the
    // transfer, which then answers CURLE_ABORTED_BY_CALLBACK.
    void interrupt();
    // From a callback or check of the running transfer: its connection is not kept for another,
    // however the transfer ends.
    void dropConnection() { m_dropConnection = true; }
    // Where the last transfer last opened a connection (a proxy's address when it went through one);
    // no port when it opened none.
    struct Tried {
        QHostAddress address;
        quint16 port = 0;
    };
    Tried lastTried() const { return m_tried; }

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *session, void *);
    static int onTimer(CURLM *multi, long timeoutMs, void *session);
    static curl_socket_t onOpenSocket(void *session, curlsocktype purpose, curl_sockaddr *address);
    static int onCloseSocket(void *session, curl_socket_t socket);
    void watch(curl_socket_t socket, int what);
    // One step of libcurl on `socket` (or its timer), then the transfer's check.
    void act(curl_socket_t socket, int events);
    void finish(CURLcode result);
    // Shuts the kept connections that have anything to read, before a transfer may take one.
    void shutNoisyConnections();
    void shut(curl_socket_t socket);

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, std::unique_ptr<Watch>> m_watches;
    // Notifiers of sockets libcurl is done with: deleted only outside their own signals.
    std::vector<std::unique_ptr<Watch>> m_retired;
    // Every socket libcurl has open for a connection, in use or kept.
    std::set<curl_socket_t> m_sockets;
    CURL *m_easy = nullptr;
    std::function<bool()> m_check;
    QEventLoop *m_loop = nullptr;
    bool m_done = false;
    bool m_acting = false;
    bool m_dropConnection = false;
    Tried m_tried;
    CURLcode m_result = CURLE_ABORTED_BY_CALLBACK;
};
