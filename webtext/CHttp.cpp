#include "webtext/CHttp.h"

#include "platform/AnsiCodec.h"
#include "platform/AppWide.h"
#include "platform/AwaitedWork.h"
#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/FileDoor.h"
#include "platform/JapaneseDecoder.h"
#include "platform/ProgressHook.h"
#include "platform/WorkStop.h"
#include "webtext/HtmlTextCopy.h"
#include "webtext/HttpSession.h"
#include "webtext/HttpTarget.h"
#include "webtext/HttpTransfer.h"
#include "webtext/modUtf8Encode.h"

#include <curl/curl.h>

#include <QFile>

namespace {

constexpr int kMaxRedirects = 10;
// Every client of the process (the plug-ins' too) notes here whether its last download failed for
// want of the proxy.
constexpr const char *kMissedProxy = "tolvaneProxyMissed";
// And whether it was refused as larger than a page may be.
constexpr const char *kTooLarge = "tolvaneTooLarge";

QByteArray headerValue(const QString &text)
{
    QString clean = text;
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return clean.toUtf8();
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

bool hasUtf16Mark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Types whose bodies are never a page or a feed, whatever bytes they start with.
bool isMediaOrArchive(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    if (type.startsWith("image/") || type.startsWith("audio/") || type.startsWith("video/"))
        return true;
    static const QList<QByteArray> archives = {
        "application/zip",
        "application/x-zip-compressed",
        "application/gzip",
        "application/x-gzip",
        "application/x-tar",
        "application/x-gtar",
        "application/x-bzip2",
        "application/x-xz",
        "application/zstd",
        "application/x-compress",
        "application/x-7z-compressed",
        "application/x-rar-compressed",
        "application/vnd.rar",
        "application/java-archive",
        "application/x-lzh-compressed",
        "application/x-lzh",
        "application/x-iso9660-image",
        "application/vnd.ms-cab-compressed",
    };
    return archives.contains(type);
}

// UTF-16 with a byte-order mark is read whole; anything else up to its first 0 byte, which ends
// the text of every other encoding.
QString japaneseText(const QByteArray &bytes)
{
    if (hasUtf16Mark(bytes))
        return JapaneseDecoder::decode(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    return JapaneseDecoder::decode(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace

CHttp::CHttp() : CHttp(BuildOptions()) {}

CHttp::CHttp(const BuildOptions &options) : m_options(options), m_session(std::make_unique<HttpSession>()) {}

CHttp::~CHttp() = default;

bool CHttp::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                         qint32 send_tout)
{
    m_useragent = useragent;
    m_proxy = proxy;
    m_connectTimeout = con_tout;
    m_receiveTimeout = recv_tout;
    m_sendTimeout = send_tout;
    return false;
}

QByteArray CHttp::Get_Binary(const QString &url)
{
    forgetLastDownload();
    const auto target = HttpTarget::parse(url);
    return target ? fetch(*target, "GET", QByteArray(), QString(), true).body : QByteArray();
}

QString CHttp::Get_(const QString &url, QString &nkf_option)
{
    if (!nkf_option.isEmpty())
        return AnsiCodec::fromAnsi(m_kept);
    if (m_downloading)
        return QString();
    nkf_option = QStringLiteral("s");
    const quint64 generation = DownloadCancel::generation();
    m_kept = Get_Binary(url);
    return keptText(false, generation);
}

QByteArray CHttp::Get_Binary2(const QString &url, const QString &referer, QString &location_url)
{
    forgetLastDownload();
    if (HttpTarget::isFileAddress(url)) {
        if (m_options.setsFileLocation)
            location_url = url;
        return readFile(url);
    }
    const auto target = HttpTarget::parse(url);
    if (!target)
        return QByteArray();
    const Fetched fetched = fetch(*target, "GET", QByteArray(), referer, true);
    if (!fetched.ok)
        return QByteArray();
    // The fragment asked for, as written: the page's anchors are found by it.
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    location_url = fetched.location + (hash < 0 ? QString() : url.mid(hash));
    return fetched.body;
}

QString CHttp::Get2(const QString &url, const QString &referer, QString &location_url, QString &nkf_option)
{
    if (!nkf_option.isEmpty())
        return AnsiCodec::fromAnsi(m_kept);
    if (m_downloading)
        return QString();
    nkf_option = QStringLiteral("s");
    const quint64 generation = DownloadCancel::generation();
    m_kept = Get_Binary2(url, referer, location_url);
    const QString text = keptText(true, generation);
    if (m_options.writesHtmlText)
        HtmlTextCopy::write(text, m_kept, generation);
    return text;
}

void CHttp::Cancel()
{
    m_cancelled = true;
    if (m_transfer)
        m_transfer->abort();
}

QString CHttp::Post(const QString &host, const QString &object, const QString &referer, const QString &data)
{
    forgetLastDownload();
    // Port 80 unless the host names another ("host:8080", "[::1]:8080").
    const auto target = HttpTarget::parse(QStringLiteral("http://") + host +
                                          (object.startsWith(QLatin1Char('/')) ? object : QLatin1Char('/') + object));
    if (!target)
        return QString();
    const Fetched fetched = fetch(*target, "POST", AnsiCodec::toAnsi(data), referer, false);
    return fetched.ok ? AnsiCodec::fromAnsi(fetched.body) : QString();
}

float CHttp::Get_Progress() const
{
    return m_total > 0 ? float(m_received) / float(m_total) : 0.0f;
}

CHttp::Fetched CHttp::fetch(HttpTarget target, QByteArray method, QByteArray body, const QString &referer,
                            bool reportProgress)
{
    Fetched result;
    forgetLastDownload();
    // One download at a time: a second one from a handler running inside the first would share its
    // state. Nothing more is fetched once the program is ending.
    if (m_downloading || DownloadCancel::refusing())
        return result;
    m_downloading = true;
    m_cancelled = false;
    m_cancelGeneration = DownloadCancel::generation();
    m_arrivedBefore = 0;
    m_pace.start(Clock::elapsedMs());
    m_total = 0;
    m_received = 0;
    // Each request carries the referer from the one before it, as browsers send it along a chain of
    // redirects: what a hop to another origin or to a plain page cut away is not sent again.
    QByteArray referredFrom = referer.toUtf8();
    for (int hop = 0;; ++hop) {
        HttpTransfer transfer(*m_session, {m_connectTimeout, m_sendTimeout, m_receiveTimeout});
        transfer.setStopCheck([this](qint64 arrived) { return !shouldStop(arrived); });
        if (reportProgress) {
            transfer.setReadReport([this](qint64 received, qint64 total) {
                m_received = received;
                m_total = total;
                if (total > 0)
                    GlobalDef_ex::Report_Progress(received, total);
            });
        }
        m_transfer = &transfer;
        const QByteArray sentReferer = target.refererFrom(QString::fromUtf8(referredFrom));
        const bool answered = send(transfer, target, method, body, sentReferer) && transfer.answered();
        referredFrom = sentReferer;
        m_transfer = nullptr;
        m_arrivedBefore += transfer.bytesArrived();
        const QByteArray location = transfer.header("Location");
        if (answered && HttpTransfer::isRedirect(transfer.status()) && !location.isEmpty()) {
            // Only on to the web: never to a local file, and not round in circles.
            const auto next = target.redirected(location);
            if (!next || hop == kMaxRedirects || m_cancelled)
                break;
            target = *next;
            if (transfer.status() != 307 && transfer.status() != 308) {
                method = "GET";
                body.clear();
            }
            continue;
        }
        if (answered)
            result.status = m_lastStatus = transfer.status();
        if (transfer.failure() == HttpTransfer::Failure::TooBig)
            AppWide::setNumber(kTooLarge, 1);
        // An error page, or a redirect that leads nowhere, is not what was asked for: its body is
        // never taken for the page.
        if (answered && isSuccess(transfer.status()) && transfer.whole() && !m_cancelled) {
            result.ok = true;
            result.location = target.url();
            result.body = transfer.takeBody();
            m_lastContentType = transfer.header("Content-Type");
        }
        break;
    }
    m_total = 0;
    m_received = 0;
    m_downloading = false;
    return result;
}

void CHttp::forgetLastDownload()
{
    // A handler inside a download may ask for another, which is refused: the running one keeps its own.
    if (m_downloading)
        return;
    m_lastStatus = 0;
    m_lastContentType.clear();
    AppWide::setNumber(kMissedProxy, 0);
    AppWide::setNumber(kTooLarge, 0);
}

bool CHttp::send(HttpTransfer &transfer, const HttpTarget &target, const QByteArray &method, const QByteArray &body,
                 const QByteArray &referer)
{
    const auto proxy = proxyFor();
    if (!proxy)
        AppWide::setNumber(kMissedProxy, 1);
    if (!proxy || m_cancelled)
        return false;
    HttpTransfer::Request request;
    request.url = target.requestUrl();
    request.secure = target.secure;
    request.method = method;
    request.body = body;
    request.referer = referer;
    request.userAgent = headerValue(m_useragent);
    request.maxBody = kMaxBody;
    request.proxy = *proxy;
    transfer.run(request);
    // The proxy is the first hop of every request: no connection to it is no connection at all.
    const int result = transfer.curlResult();
    if (!proxy->isEmpty() && transfer.failure() == HttpTransfer::Failure::Transport &&
        (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_PROXY ||
         (result == CURLE_OPERATION_TIMEDOUT && !transfer.answered())))
        AppWide::setNumber(kMissedProxy, 1);
    return true;
}

bool CHttp::shouldStop(qint64 arrived)
{
    const qint64 now = Clock::elapsedMs();
    m_pace.record(now, m_arrivedBefore + arrived);
    return m_cancelled || DownloadCancel::stoppedSince(m_cancelGeneration) || m_pace.tooSlow(now);
}

std::optional<QByteArray> CHttp::proxyFor() const
{
    if (m_proxy.trimmed().isEmpty())
        return QByteArray();
    const auto proxy = HttpTarget::parseProxy(m_proxy);
    if (!proxy)
        return std::nullopt;
    // A plain request goes to the proxy itself, naming the whole URL; a secure one tunnels through it.
    const QByteArray host =
        proxy->host.contains(QLatin1Char(':')) ? '[' + proxy->host.toLatin1() + ']' : proxy->host.toLatin1();
    return "http://" + host + ':' + QByteArray::number(proxy->port);
}

bool CHttp::lastDownloadMissedTheProxy()
{
    return AppWide::number(kMissedProxy) != 0;
}

bool CHttp::lastDownloadWasTooLarge()
{
    return AppWide::number(kTooLarge) != 0;
}

QByteArray CHttp::readFile(const QString &url) const
{
    // Everything after "file:" up to the fragment; on this system the path starts at the root.
    QString path = url.mid(url.indexOf(QLatin1Char(':')) + 1);
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        path.truncate(hash);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
        path.remove(0, 10);
    path = QFile::decodeName(QByteArray::fromPercentEncoding(QByteArray("/") + path.toUtf8()));
    // Only a regular file: a device or a pipe named in a page would never end. One past the cap is
    // refused as a page past it is.
    FileDoor::Refusal why = FileDoor::Refusal::None;
    const std::optional<QByteArray> bytes = FileDoor::read(path, kMaxBody, &why);
    if (why == FileDoor::Refusal::TooLarge)
        AppWide::setNumber(kTooLarge, 1);
    return bytes.value_or(QByteArray());
}

QString CHttp::keptText(bool utf8First, quint64 generation)
{
    WorkStop::pageIn();
    // A picture, a sound or an archive read out would be noise: the download failed.
    const bool text =
        !isMediaOrArchive(m_lastContentType) && (hasUtf16Mark(m_kept) || !m_kept.left(kTextSniffBytes).contains('\0'));
    // Decoding a page of tens of megabytes takes seconds: the keys are heard meanwhile, and a stop
    // fails the download as one during the transfer does.
    const QByteArray bytes = m_kept;
    const qint32 utf8TestBytes = m_options.utf8TestBytes;
    const std::optional<QString> read =
        !text ? QString()
              : AwaitedWork::run<QString>(
                    [bytes, utf8TestBytes, utf8First] {
                        return utf8First ? decodeDownload(bytes, utf8TestBytes) : japaneseText(bytes);
                    },
                    generation);
    const QString decoded = read.value_or(QString());
    // What is no text is not kept to be read again as text either.
    if (decoded.isEmpty())
        m_kept.clear();
    return decoded;
}

QString CHttp::decodeDownload(const QByteArray &bytes, qint32 utf8TestBytes)
{
    // UTF-16 holds zero bytes and scattered high bytes that the quick test should not judge.
    if (!hasUtf16Mark(bytes) && modUtf8Encode::IsUtf8(bytes, utf8TestBytes))
        return modUtf8Encode::Decode_Utf8(bytes);
    return japaneseText(bytes);
}
