#pragma once

#include <curl/curl.h>

#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEventLoop;
class QSocketNotifier;

// The connections of one HTTP client: a libcurl multi handle, whose cache keeps a connection open for
// the next download from the same host (HTTP/2 where the server offers it), driven by Qt's event loop
// on this thread through socket notifiers and a timer. It runs one transfer at a time, in a blocking
// call that lets keys and timers run meanwhile. libcurl's callbacks only store what arrives: the
// program's own code runs between libcurl's steps, never inside one.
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

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *session, void *);
    static int onTimer(CURLM *multi, long timeoutMs, void *session);
    void watch(curl_socket_t socket, int what);
    // One step of libcurl on `socket` (or its timer), then the transfer's check.
    void act(curl_socket_t socket, int events);
    void finish(CURLcode result);

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, std::unique_ptr<Watch>> m_watches;
    // Notifiers of sockets libcurl is done with: deleted only outside their own signals.
    std::vector<std::unique_ptr<Watch>> m_retired;
    CURL *m_easy = nullptr;
    std::function<bool()> m_check;
    QEventLoop *m_loop = nullptr;
    bool m_done = false;
    bool m_acting = false;
    CURLcode m_result = CURLE_OK;
};
