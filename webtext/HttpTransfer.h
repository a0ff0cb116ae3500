#pragma once

#include "webtext/ContentDecoder.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class HttpSession;

// One request and its answer over a session's connections (a kept one when there is one for the
// host). HTTP/1.1 with keep-alive, or HTTP/2 where the server offers it; gzip and deflate are asked
// for and undone here, chunked bodies by libcurl. Each phase has its own time-out: making the
// connection (a secure one gets the send time-out more for its handshake), then every wait for the
// answer. The body is taken only from a success (200 to 299), whole and within a cap counted after
// decoding, never in a transfer coding other than chunked (none other is asked for), and never a
// part of the page (a 206, a Content-Range short of the whole, or one naming more than came: no
// range is ever asked for); a redirect's small body is read past, so that its connection stays
// usable; any other answer ends at its head. The head is read as libcurl reads it (HeadField, the
// status libcurl took): an answer whose lengths disagree, or name a number with more beside it or
// too big for one, or whose length, chunking or range a looser reader would take otherwise than
// libcurl (HeadField's doubt, a length or chunking folded onto a second line), is no answer: where
// it ends is in doubt (a length with no figure at all counts as none). Certificate errors end the
// transfer; they are never ignored. Every transfer of the program keeps its cookies in one store
// (CookieStore): sent where libcurl's cookie rules send them, never written to disk.
class HttpTransfer
{
public:
    // The most libcurl hands over at once, so that each read is reported on its own.
    static constexpr long kReadSize = 10240;
    // Whether an answer of this status sends the client on to its Location.
    static bool isRedirect(int status);

    // Why a transfer gave no whole page.
    enum class Failure {
        None,
        Transport,  // libcurl's error (curlResult()): no connection, a reset, a body cut short
        Stopped,    // abort()
        TimedOut,   // no byte within the receive time-out
        Status,     // an answer other than a success, or a redirect
        Doubtful,   // framing read otherwise by libcurl than by a looser reader
        Lengths,    // lengths that disagree, or a length with more beside it
        Coding,     // a transfer coding other than chunked, or a content coding the client cannot read
        Part,       // a part of the page: a 206, or a range short of the whole or naming more than came
        TooBig,     // past the cap, or a head past its own
        Unfinished, // a head, or a compressed body, without its end; or a body that is no such coding
        Unframed,   // over HTTP/2, a body only its stream's end would end (asked for again over HTTP/1.1)
    };

    struct Timeouts {
        qint32 connectMs = 0; // 0 or less: libcurl's own limit
        qint32 sendMs = 0;
        qint32 receiveMs = 0; // 0 or less: no limit
    };
    struct Request {
        QByteArray url; // escaped, http or https
        bool secure = false;
        QByteArray method = "GET";
        QByteArray body;
        QByteArray referer; // escaped; empty for none
        QByteArray userAgent;
        // In libcurl's form ("http://host:port"); empty for the environment's proxies, which libcurl
        // reads as curl does (http_proxy, https_proxy, ALL_PROXY and NO_PROXY).
        QByteArray proxy;
        qint64 maxBody = 0;
    };

    HttpTransfer(HttpSession &session, const Timeouts &timeouts);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // Asked after each read of a success's body, with the bytes received so far as they came (before
    // decoding) and the announced length (0: unknown).
    void setReadReport(std::function<void(qint64 received, qint64 total)> report);
    // Asked after each step with all that has arrived (heads included); false stops the transfer.
    void setStopCheck(std::function<bool(qint64 arrived)> check);

    void run(const Request &request);
    // Safe from a handler that runs during run: the transfer ends and fails.
    void abort();

    // A status line and headers came (of the final answer, past any 1xx).
    bool answered() const { return m_headDone; }
    int status() const { return m_status; }
    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray &name) const;
    // A success's body came whole: every byte announced, the last chunk, the end of a compressed
    // stream, or an orderly close for a body without a length.
    bool whole() const { return m_whole; }
    QByteArray takeBody() { return std::move(m_body); }
    qint64 bytesArrived() const { return m_headBytes + m_rawBytes; }
    Failure failure() const { return m_failure; }
    // libcurl's result for the request (a CURLcode).
    int curlResult() const { return m_result; }
    // The check of the server's certificate (an X509 verification result), 0 when it found nothing
    // wrong or there was none.
    long certificateVerdict() const { return m_certificateVerdict; }

private:
    enum class Take { Nothing, Body, PastIt };
    struct Attempt {
        bool ignoreLength = false; // libcurl refused a length that is no number
        bool http11 = false;
    };

    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);
    static int onConnected(void *transfer, char *, char *, int, int);
    bool headerLine(const QByteArray &line);
    bool headEnded();
    // Fails the transfer for `failure`; false, for a callback to hand libcurl.
    bool refuse(Failure failure);
    // Digits alone that fit a number; nothing for anything else.
    static std::optional<qint64> plainNumber(const QByteArray &text);
    // Every transfer coding the answer names is one libcurl undoes (chunked) or none at all: any
    // other was never asked for, and its bytes would reach the client still coded.
    bool transferCodingsUndone() const;
    // Whether libcurl took the length the head announces (0: none), as it ends the body by it.
    bool lengthAsLibcurlReadsIt(bool framedTwice) const;
    // The size of the page every Content-Range of the answer names when each covers it whole, from
    // its first byte to its last: 0 without one, -1 when one leaves some of it out or they differ.
    qint64 wholeRange() const;
    // The length every Content-Length of the answer gives: 0 when there is none (or none holds a
    // number at all), -1 when they differ or one is no plain number.
    qint64 announcedLength() const;
    bool bodyBytes(const char *data, qsizetype size);
    bool check();
    int perform(const Request &request, const Attempt &attempt);
    // Forgets the answer of an attempt before the next.
    void startOver();
    // Over HTTP/2: a body of this coding that nothing but its stream's end would end.
    bool bodyEndsWithItsStream(ContentDecoder::Coding coding) const;
    // Whether the connection speaks HTTP/2: its secure handshake chose it. libcurl 7.88 reports the
    // version the status line names, "HTTP/2" from a server that speaks HTTP/1.1 too.
    bool negotiatedHttp2() const;
    void waitedTooLong();

    HttpSession &m_session;
    void *m_easy = nullptr; // the running request's libcurl handle
    Timeouts m_timeouts;
    std::function<void(qint64, qint64)> m_report;
    std::function<bool(qint64)> m_stopCheck;
    QTimer m_idle;
    bool m_failed = false;
    Failure m_failure = Failure::None;
    int m_result = 0;
    long m_certificateVerdict = 0;
    qsizetype m_cookiesOffered = 0; // Set-Cookie lines of the running request's answers
    bool m_answerBegun = false; // a status line came
    bool m_statusNext = true;   // the next line libcurl hands over is a status line
    bool m_headDone = false;
    bool m_whole = false;
    int m_status = 0;
    qint64 m_headBytes = 0;
    qint64 m_rawBytes = 0;
    qint64 m_total = 0;
    qint64 m_rangeSize = 0; // the whole page's size its Content-Range names (0: none), before decoding
    qint64 m_maxBody = 0;
    Take m_take = Take::Nothing;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<qint64> m_reads; // raw byte counts of the reads not yet reported
    std::unique_ptr<ContentDecoder> m_decoder;
    QByteArray m_body;
};
