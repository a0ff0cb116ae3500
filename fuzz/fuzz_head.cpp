// Serves fuzzer bytes as a whole answer (status line, head and body) on a loopback server in this
// process, reads it with the client's transfer and with libcurl alone, as curl reads it, and
// checks that the two agree: a page the client takes whole is one libcurl reads whole, to the same
// end, and a page libcurl reads whole that the client refuses is refused by one of the client's own
// rules (a doubtful length, chunking or range, lengths that disagree, a coding nobody asked for, a
// part of the page, a compressed body without its end, a page past the cap). At the end it prints
// how many answers fell where.

#include "FuzzCheck.h"
#include "webtext/CHttp.h"
#include "webtext/ContentDecoder.h"
#include "webtext/HttpSession.h"
#include "webtext/HttpTransfer.h"

#include <curl/curl.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers every connection with the same bytes: it reads the request to its blank line, sends the
// answer and closes, as a server that frames nothing but its close.
class Responder
{
public:
    Responder()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            std::fprintf(stderr, "fuzz_head: no loopback server\n");
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
        m_thread.detach();
    }

    quint16 port() const { return m_port; }
    void answerWith(const QByteArray &bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = bytes;
    }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            readRequest(client);
            QByteArray answer;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                answer = m_answer;
            }
            qsizetype sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(client, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    // The whole request, so that closing leaves nothing unread (which would reset the connection).
    static void readRequest(int client)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, qsizetype(n));
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    QByteArray m_answer;
};

struct Reading {
    bool whole = false;
    QByteArray body; // libcurl's: in its content coding, transfer codings undone; the client's: decoded
    HttpTransfer::Failure failure = HttpTransfer::Failure::None;
    ContentDecoder::Coding coding = ContentDecoder::Coding::Identity; // the one the client undid
    int result = 0;
};

size_t collect(char *data, size_t size, size_t count, void *body)
{
    static_cast<QByteArray *>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// libcurl alone, as curl reads an answer: the transfer codings undone (an unknown one fails), the
// content coding left as it came; a length that is no number read past as the client does (the
// README's "a length with no figure at all counts as none").
Reading byLibcurl(const QByteArray &url, bool ignoreLength = false)
{
    Reading reading;
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reading.body);
    if (ignoreLength)
        curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (result == CURLE_WEIRD_SERVER_REPLY && !ignoreLength)
        return byLibcurl(url, true);
    reading.whole = result == CURLE_OK && status >= 200 && status <= 299 && status != 206;
    return reading;
}

Reading byTheClient(const QByteArray &url)
{
    HttpSession session;
    HttpTransfer transfer(session, {2000, 2000, 3000});
    HttpTransfer::Request request;
    request.url = url;
    request.maxBody = CHttp::kMaxBody;
    transfer.run(request);
    Reading reading;
    reading.whole = transfer.whole() && transfer.status() >= 200 && transfer.status() <= 299;
    reading.failure = transfer.failure();
    reading.result = transfer.curlResult();
    reading.coding = ContentDecoder::codingOf(transfer.header("Content-Encoding"));
    reading.body = transfer.takeBody();
    return reading;
}

using Failure = HttpTransfer::Failure;
constexpr int kFailures = int(Failure::Unframed) + 1;
const char *const kFailureNames[kFailures] = {"none",    "transport", "stopped", "timed out", "status",     "doubtful",
                                              "lengths", "coding",    "part",    "too big",   "unfinished", "unframed"};

struct Tally {
    long long answers = 0;
    long long bothWhole = 0;
    long long bothRefused = 0;
    std::array<long long, kFailures> clientAlone{};

    ~Tally()
    {
        std::string alone;
        for (int i = 0; i < kFailures; ++i) {
            if (clientAlone[i] > 0)
                alone +=
                    std::string(alone.empty() ? "" : ", ") + kFailureNames[i] + " " + std::to_string(clientAlone[i]);
        }
        std::fprintf(stderr,
                     "fuzz_head: %lld answers: %lld whole for both, %lld refused by both, refused by the client "
                     "alone: %s; 0 disagreements\n",
                     answers, bothWhole, bothRefused, alone.empty() ? "none" : alone.c_str());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_head";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Responder responder;
    static Tally tally;
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(responder.port()) + "/";
    responder.answerWith(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const Reading client = byTheClient(url);
    const Reading curl = byLibcurl(url);
    ++tally.answers;
    if (client.whole) {
        check(curl.whole, "a page the client takes whole is whole for libcurl");
        // What libcurl handed over, undone as the client undid it: the same page, to the same end.
        ContentDecoder decoder(client.coding);
        QByteArray page;
        check(decoder.feed(curl.body.constData(), curl.body.size(), page, CHttp::kMaxBody) && decoder.finished() &&
                  page == client.body,
              "the client's page is libcurl's");
        ++tally.bothWhole;
    } else if (curl.whole) {
        static const std::array<Failure, 6> rules = {Failure::Doubtful, Failure::Lengths, Failure::Coding,
                                                     Failure::Part,     Failure::TooBig,  Failure::Unfinished};
        if (std::find(rules.begin(), rules.end(), client.failure) == rules.end())
            std::fprintf(stderr, "fuzz_head: the client refused it as \"%s\" (libcurl's result %d)\n",
                         kFailureNames[int(client.failure)], client.result);
        check(std::find(rules.begin(), rules.end(), client.failure) != rules.end(),
              "a page libcurl reads whole is refused by one of the client's own rules");
        ++tally.clientAlone[int(client.failure)];
    } else {
        ++tally.bothRefused;
    }
    return 0;
}
