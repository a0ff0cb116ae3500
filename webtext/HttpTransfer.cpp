#include "webtext/HttpTransfer.h"

#include "webtext/CookieStore.h"
#include "webtext/HeadField.h"
#include "webtext/HttpSession.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <utility>

namespace {

// A status line and headers bigger than this are not an HTTP answer we can use.
constexpr qint64 kMaxHead = 256 * 1024;
// A redirect's body is read past only while it is small; a bigger one costs its connection.
constexpr qint64 kMaxPassedBody = 256 * 1024;
class HeaderList
{
public:
    ~HeaderList() { curl_slist_free_all(m_list); }
    void add(const char *line) { m_list = curl_slist_append(m_list, line); }
    curl_slist *list() const { return m_list; }

private:
    curl_slist *m_list = nullptr;
};

// The authorities trusted in place of the system's where the environment names them, as it does for
// curl (a company's own authority behind its proxy): CURL_CA_BUNDLE, else SSL_CERT_DIR beside the
// system's, else SSL_CERT_FILE.
void trustAsTheEnvironmentSays(CURL *easy)
{
    if (const QByteArray bundle = qgetenv("CURL_CA_BUNDLE"); !bundle.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, bundle.constData());
    else if (const QByteArray folder = qgetenv("SSL_CERT_DIR"); !folder.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAPATH, folder.constData());
    else if (const QByteArray file = qgetenv("SSL_CERT_FILE"); !file.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, file.constData());
}

} // namespace

bool HttpTransfer::isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpTransfer::HttpTransfer(HttpSession &session, const Timeouts &timeouts) : m_session(session), m_timeouts(timeouts)
{
    m_idle.setSingleShot(true);
    QObject::connect(&m_idle, &QTimer::timeout, &m_idle, [this] { waitedTooLong(); });
}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::setReadReport(std::function<void(qint64, qint64)> report)
{
    m_report = std::move(report);
}

void HttpTransfer::setStopCheck(std::function<bool(qint64)> check)
{
    m_stopCheck = std::move(check);
}

void HttpTransfer::run(const Request &request)
{
    m_maxBody = request.maxBody;
    // A POST cannot be asked for twice: it goes over HTTP/1.1 from the start.
    Attempt attempt;
    attempt.http11 = request.method != "GET";
    int result = perform(request, attempt);
    for (;;) {
        // A server whose length is no number gets its answer refused by libcurl; it is read to its
        // end instead, as an answer without a length is.
        if (result == CURLE_WEIRD_SERVER_REPLY && m_answerBegun && !m_headDone && !m_failed && !attempt.ignoreLength &&
            request.method == "GET")
            attempt.ignoreLength = true;
        else if (m_failure == Failure::Unframed && !attempt.http11)
            attempt.http11 = true;
        else
            break;
        startOver();
        result = perform(request, attempt);
    }
    m_result = result;
    // A range that names the whole page is the whole page only when all of it came.
    m_whole = result == CURLE_OK && !m_failed && m_take == Take::Body && m_decoder && m_decoder->finished() &&
              (m_rangeSize == 0 || m_rawBytes == m_rangeSize);
    if (m_failure == Failure::None && !m_whole) {
        // libcurl takes a close before the head's end for an answer without a body: no answer here.
        m_failure = result != CURLE_OK                    ? Failure::Transport
                    : !m_headDone                         ? Failure::Unfinished
                    : m_take != Take::Body                ? Failure::Status
                    : m_decoder && !m_decoder->finished() ? Failure::Unfinished
                                                          : Failure::Part;
    }
    if (!m_whole)
        m_body.clear();
    else if (m_body.capacity() > m_body.size())
        m_body.squeeze();
}

void HttpTransfer::abort()
{
    m_failure = Failure::Stopped;
    m_failed = true;
    m_session.interrupt();
}

QByteArray HttpTransfer::header(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

void HttpTransfer::startOver()
{
    m_failed = false;
    m_failure = Failure::None;
    m_answerBegun = false;
    m_statusNext = true;
    m_headDone = false;
    m_status = 0;
    m_headBytes = 0;
    m_rawBytes = 0;
    m_total = 0;
    m_rangeSize = 0;
    m_take = Take::Nothing;
    m_headers.clear();
    m_reads.clear();
    m_decoder.reset();
    m_body.clear();
}

int HttpTransfer::perform(const Request &request, const Attempt &attempt)
{
    m_cookiesOffered = 0;
    CURL *easy = curl_easy_init();
    if (!easy)
        return CURLE_FAILED_INIT;
    HeaderList headers;
    headers.add("Accept-Encoding: gzip, deflate");
    headers.add("Pragma: no-cache");
    headers.add("Cache-Control: no-cache");
    curl_easy_setopt(easy, CURLOPT_URL, request.url.constData());
    // Never another scheme, and no redirect followed behind the client's back.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer stopped while its host name is still being looked up ends at once, instead of
    // waiting for the lookup: Esc is answered within a second.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadSize);
    // The body comes as it was sent: it is decoded here, where its end and its size are watched.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.constData());
    if (!request.referer.isEmpty())
        curl_easy_setopt(easy, CURLOPT_REFERER, request.referer.constData());
    // The proxy given is used for every host; without one, libcurl takes the environment's.
    if (!request.proxy.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.constData());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    trustAsTheEnvironmentSays(easy);
    // libcurl's cookie engine, reading no file and writing none.
    CURLSH *cookies = CookieStore::shared();
    if (cookies)
        curl_easy_setopt(easy, CURLOPT_SHARE, cookies);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    // Counted from the start: a secure connection's handshake has the send time-out more.
    if (m_timeouts.connectMs > 0) {
        const qint64 limit = qint64(m_timeouts.connectMs) + (request.secure ? qMax(m_timeouts.sendMs, 0) : 0);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limit));
    }
    if (attempt.ignoreLength)
        curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    if (attempt.http11)
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    if (request.method == "POST") {
        // The body as given: no type of libcurl's choosing, no wait for a go-ahead.
        headers.add("Content-Type:");
        headers.add("Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpTransfer::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);

    m_easy = easy;
    const CURLcode result = m_session.perform(easy, [this] { return check(); });
    m_easy = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &m_certificateVerdict) != CURLE_OK)
        m_certificateVerdict = 0;
    m_idle.stop();
    curl_easy_cleanup(easy);
    if (cookies)
        CookieStore::keepBounded(m_cookiesOffered);
    return result;
}

size_t HttpTransfer::onHeader(char *data, size_t size, size_t count, void *transfer)
{
    auto *self = static_cast<HttpTransfer *>(transfer);
    const size_t bytes = size * count;
    self->m_headBytes += qint64(bytes);
    // libcurl has taken the cookie already, whatever is made of the line here.
    if (bytes > 11 && qstrnicmp(data, "Set-Cookie:", 11) == 0)
        ++self->m_cookiesOffered;
    if (self->m_timeouts.receiveMs > 0)
        self->m_idle.start(self->m_timeouts.receiveMs);
    if (self->m_headBytes > kMaxHead)
        return self->refuse(Failure::TooBig) ? bytes : 0;
    return self->headerLine(QByteArray(data, qsizetype(bytes))) ? bytes : 0;
}

size_t HttpTransfer::onBody(char *data, size_t size, size_t count, void *transfer)
{
    auto *self = static_cast<HttpTransfer *>(transfer);
    const size_t bytes = size * count;
    if (self->m_timeouts.receiveMs > 0)
        self->m_idle.start(self->m_timeouts.receiveMs);
    return self->bodyBytes(data, qsizetype(bytes)) ? bytes : 0;
}

int HttpTransfer::onConnected(void *transfer, char *, char *, int, int)
{
    auto *self = static_cast<HttpTransfer *>(transfer);
    if (self->m_timeouts.receiveMs > 0)
        self->m_idle.start(self->m_timeouts.receiveMs);
    return CURL_PREREQFUNC_OK;
}

bool HttpTransfer::headerLine(const QByteArray &raw)
{
    // Trailers after a chunked body.
    if (m_headDone)
        return true;
    // libcurl hands over the status line first, then the fields, then the line that ends the head:
    // any line that starts with a line end, whatever follows on it.
    if (m_statusNext) {
        m_statusNext = false;
        m_answerBegun = true;
        m_headers.clear();
        return true;
    }
    if (raw.startsWith('\r') || raw.startsWith('\n')) {
        // The status as libcurl read it, the one it acts on.
        long status = 0;
        if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 100 ||
            status > 999)
            return false;
        m_status = int(status);
        // An interim answer (1xx) is followed by the real one.
        if (m_status < 200) {
            m_statusNext = true;
            return true;
        }
        m_headDone = true;
        return headEnded();
    }
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
        // libcurl reads no folded line as part of the header before it: a length or chunking
        // continued there frames the body otherwise for libcurl than for the head as a whole.
        if (HeadField::isFraming(m_headers.last().first) && !line.trimmed().isEmpty())
            return refuse(Failure::Doubtful);
        m_headers.last().second += ' ' + line.trimmed();
        return true;
    }
    const auto field = HeadField::read(line);
    if (!field)
        return true;
    // Where such an answer ends, or what part of the page it holds, is in doubt.
    if (field->doubtful)
        return refuse(Failure::Doubtful);
    m_headers.append({field->name, field->value});
    return true;
}

bool HttpTransfer::refuse(Failure failure)
{
    m_failure = failure;
    m_failed = true;
    return false;
}

bool HttpTransfer::headEnded()
{
    const qint64 announced = announcedLength();
    // Where the answer ends is in doubt: what libcurl reads as its end may be in the middle of it.
    if (announced < 0)
        return refuse(Failure::Lengths);
    // A coded body ends as its coding says (the last chunk, or the close), whatever length is named
    // beside it; but a server that names both may mean the length, so the connection is not trusted
    // with another answer.
    const bool framedTwice = !header("Transfer-Encoding").isEmpty() && !header("Content-Length").isEmpty();
    if (framedTwice)
        m_session.dropConnection();
    m_total = framedTwice ? 0 : announced;
    if (m_status >= 200 && m_status <= 299) {
        const auto coding = ContentDecoder::codingOf(header("Content-Encoding"));
        m_rangeSize = wholeRange();
        // Too big, in a coding the client never asked for and cannot read, framed otherwise than
        // libcurl reads it, or only a part of the page (no range was asked for).
        if (m_total > m_maxBody)
            return refuse(Failure::TooBig);
        if (coding == ContentDecoder::Coding::Unknown || !transferCodingsUndone())
            return refuse(Failure::Coding);
        if (!lengthAsLibcurlReadsIt(framedTwice))
            return refuse(Failure::Doubtful);
        if (m_status == 206 || m_rangeSize < 0)
            return refuse(Failure::Part);
        // Over HTTP/2 a stream reset with NO_ERROR ends a body as an orderly end does, and libcurl
        // 7.88 reports it as one: a body whose end nothing else tells (a length, a compression's
        // own end, a range) is asked for again over HTTP/1.1, where only a close ends it.
        if (bodyEndsWithItsStream(coding))
            return refuse(Failure::Unframed);
        m_decoder = std::make_unique<ContentDecoder>(coding);
        // Reserved whole at once: pages are backed only as they are filled, whereas growing step by
        // step would copy the body at every step and hold it twice at the peak.
        const bool exact = coding == ContentDecoder::Coding::Identity && m_total > 0;
        m_body.reserve(exact ? m_total : m_maxBody + 1);
        m_take = Take::Body;
        return true;
    }
    if (isRedirect(m_status) && !header("Location").isEmpty()) {
        m_take = Take::PastIt;
        return true;
    }
    // An error page is never read: the status is all the client needs.
    return false;
}

bool HttpTransfer::bodyEndsWithItsStream(ContentDecoder::Coding coding) const
{
    curl_off_t length = -1;
    if (!m_easy || !negotiatedHttp2() ||
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return false;
    return length < 0 && coding == ContentDecoder::Coding::Identity && m_rangeSize == 0;
}

bool HttpTransfer::negotiatedHttp2() const
{
    // HTTP/2 is never asked for in clear.
    const curl_tlssessioninfo *tls = nullptr;
    if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_TLS_SSL_PTR, &tls) != CURLE_OK || !tls || !tls->internals)
        return false;
    if (tls->backend != CURLSSLBACKEND_OPENSSL) {
        // A libcurl built on another TLS library: its word is taken.
        long version = 0;
        return curl_easy_getinfo(m_easy, CURLINFO_HTTP_VERSION, &version) == CURLE_OK &&
               version == CURL_HTTP_VERSION_2_0;
    }
    const unsigned char *protocol = nullptr;
    unsigned int length = 0;
    SSL_get0_alpn_selected(static_cast<const SSL *>(tls->internals), &protocol, &length);
    return length == 2 && protocol[0] == 'h' && protocol[1] == '2';
}

bool HttpTransfer::transferCodingsUndone() const
{
    for (const auto &h : m_headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &coding : h.second.split(',')) {
            const QByteArray name = coding.trimmed().toLower();
            if (!name.isEmpty() && name != "chunked" && name != "identity")
                return false;
        }
    }
    return true;
}

bool HttpTransfer::lengthAsLibcurlReadsIt(bool framedTwice) const
{
    // A chunked body ends at its last chunk whatever length is named beside it.
    if (framedTwice)
        return true;
    curl_off_t theirs = -1;
    if (!m_easy || curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &theirs) != CURLE_OK)
        return false;
    return qMax<qint64>(theirs, 0) == m_total;
}

qint64 HttpTransfer::wholeRange() const
{
    qint64 whole = 0;
    for (const auto &h : m_headers) {
        if (h.first.compare("Content-Range", Qt::CaseInsensitive) != 0)
            continue;
        // "bytes first-last/complete", from the first byte to the last.
        const QByteArray value = h.second.toLower();
        if (!value.startsWith("bytes "))
            return -1;
        const qsizetype dash = value.indexOf('-');
        const qsizetype slash = value.indexOf('/');
        if (dash < 0 || slash < dash)
            return -1;
        // A position too big for a number is no position: never read as 0.
        const auto first = plainNumber(value.mid(6, dash - 6).trimmed());
        const auto last = plainNumber(value.mid(dash + 1, slash - dash - 1).trimmed());
        const auto size = plainNumber(value.mid(slash + 1).trimmed());
        if (!first || !last || !size || *first != 0 || *last != *size - 1 || (whole > 0 && *size != whole))
            return -1;
        whole = *size;
    }
    return whole;
}

std::optional<qint64> HttpTransfer::plainNumber(const QByteArray &text)
{
    const bool digits =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    bool ok = false;
    const qint64 number = digits ? text.toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

qint64 HttpTransfer::announcedLength() const
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qint64 length = 0;
    bool anyNumber = false;
    bool anyWord = false;
    for (const auto &h : m_headers) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = h.second.trimmed();
        const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), isDigit);
        if (!digits) {
            // A word with no figure in it is no length at all: the body is read to the close.
            if (std::any_of(value.begin(), value.end(), isDigit))
                return -1;
            anyWord = true;
            continue;
        }
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok || (anyNumber && number != length))
            return -1;
        length = number;
        anyNumber = true;
    }
    return anyNumber && anyWord ? -1 : length;
}

bool HttpTransfer::bodyBytes(const char *data, qsizetype size)
{
    m_rawBytes += size;
    switch (m_take) {
    case Take::Body:
        if (!m_decoder->feed(data, size, m_body, m_maxBody))
            return refuse(Failure::Unfinished);
        m_reads.append(m_rawBytes);
        return true;
    case Take::PastIt:
        return m_rawBytes <= kMaxPassedBody;
    case Take::Nothing:
        break;
    }
    return false;
}

bool HttpTransfer::check()
{
    // Taken first: a report may run events, and with them more of the transfer.
    const QList<qint64> reads = std::exchange(m_reads, {});
    for (const qint64 received : reads) {
        if (m_report)
            m_report(received, m_total);
    }
    if (m_failed)
        return false;
    return !m_stopCheck || m_stopCheck(bytesArrived());
}

void HttpTransfer::waitedTooLong()
{
    m_failure = Failure::TimedOut;
    m_failed = true;
    m_session.interrupt();
}
