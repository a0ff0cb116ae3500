#include "webtext/CHttp.h"

#include "platform/AnsiCodec.h"
#include "platform/AppWide.h"
#include "platform/AwaitedWork.h"
#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/FileDoor.h"
#include "platform/JapaneseDecoder.h"
#include "platform/ProgressHook.h"
#include "webtext/EnvironmentProxy.h"
#include "webtext/HtmlTextCopy.h"
#include "webtext/HttpSession.h"
#include "webtext/HttpTarget.h"
#include "webtext/HttpTransfer.h"
#include "webtext/PageCharset.h"
#include "webtext/modUtf8Encode.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <QFile>

namespace {

constexpr int kMaxRedirects = 10;
// Every client of the process (the plug-ins' too) notes here why its last download failed, and the
// proxy it could not reach.
constexpr const char *kFailureCause = "tolvaneFailureCause";
constexpr const char *kMissedProxy = "tolvaneMissedProxy";

void noteFailure(CHttp::Cause cause, const QString &proxy = QString())
{
    AppWide::setNumber(kFailureCause, quint64(cause));
    AppWide::setText(kMissedProxy, proxy);
}

// Why a certificate libcurl refused was refused: OpenSSL's verdict, which libcurl 7.88 leaves at
// none, or sets to "unspecified", when its own check of the name failed.
CHttp::Cause certificateCause(long verdict)
{
    switch (verdict) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
        return CHttp::Cause::CertificateForAnother;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return CHttp::Cause::SelfSignedCertificate;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return CHttp::Cause::ExpiredCertificate;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return CHttp::Cause::CertificateForAnother;
    default:
        return CHttp::Cause::Certificate;
    }
}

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
        return asAnsi(m_kept);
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
        return asAnsi(m_kept);
    if (m_downloading)
        return QString();
    nkf_option = QStringLiteral("s");
    const quint64 generation = DownloadCancel::generation();
    m_kept = Get_Binary2(url, referer, location_url);
    const QString text = keptText(true, generation);
    if (m_options.writesHtmlText)
        HtmlTextCopy::write(text);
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
    return fetched.ok ? asAnsi(fetched.body) : QString();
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
    withGivenCredentials(target);
    bool credentialsDropped = false;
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
            bool dropped = false;
            const auto next = target.redirected(location, &dropped);
            credentialsDropped = credentialsDropped || dropped;
            if (!next || hop == kMaxRedirects || m_cancelled)
                break;
            target = *next;
            withGivenCredentials(target);
            if (transfer.status() != 307 && transfer.status() != 308) {
                method = "GET";
                body.clear();
            }
            continue;
        }
        if (answered)
            result.status = m_lastStatus = transfer.status();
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
    if (!result.ok && credentialsDropped && lastFailureCause() == Cause::None)
        noteFailure(Cause::CredentialsNotSent);
    m_total = 0;
    m_received = 0;
    m_downloading = false;
    return result;
}

void CHttp::withGivenCredentials(HttpTarget &target)
{
    if (!target.credentials.isEmpty())
        m_givenCredentials.insert(target.origin(), target.credentials);
    else
        target.credentials = m_givenCredentials.value(target.origin());
}

void CHttp::forgetLastDownload()
{
    // A handler inside a download may ask for another, which is refused: the running one keeps its own.
    if (m_downloading)
        return;
    m_lastStatus = 0;
    m_lastContentType.clear();
    noteFailure(Cause::None);
}

bool CHttp::send(HttpTransfer &transfer, const HttpTarget &target, const QByteArray &method, const QByteArray &body,
                 const QByteArray &referer)
{
    const auto proxy = proxyFor();
    if (!proxy)
        noteFailure(Cause::Proxy, proxyName());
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
    noteCause(transfer, target, *proxy);
    return true;
}

void CHttp::noteCause(const HttpTransfer &transfer, const HttpTarget &target, const QByteArray &proxy)
{
    if (transfer.failure() != HttpTransfer::Failure::Transport)
        return;
    const int result = transfer.curlResult();
    // The proxy is the first hop of every request that goes through it: no connection to it is no
    // connection at all.
    const bool unreached = result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_PROXY ||
                           (result == CURLE_OPERATION_TIMEDOUT && !transfer.answered());
    if (unreached && !proxy.isEmpty()) {
        noteFailure(Cause::Proxy, proxyName());
    } else if (unreached) {
        // libcurl chose by the environment's no_proxy whether to go through the proxy it names.
        const auto named = EnvironmentProxy::forScheme(target.scheme);
        const HttpSession::Tried tried = m_session->lastTried();
        if (named && (result == CURLE_COULDNT_RESOLVE_PROXY || named->wasTried(target, tried.address, tried.port)))
            noteFailure(Cause::Proxy, named->name);
    } else if (result == CURLE_PEER_FAILED_VERIFICATION) {
        noteFailure(certificateCause(transfer.certificateVerdict()));
    }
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

QString CHttp::proxyName() const
{
    // A user name and password written into the setting by hand are never said or shown.
    QString name = m_proxy.trimmed();
    return name.remove(0, name.lastIndexOf(QLatin1Char('@')) + 1);
}

CHttp::Cause CHttp::lastFailureCause()
{
    return Cause(AppWide::number(kFailureCause));
}

QString CHttp::lastMissedProxy()
{
    return lastFailureCause() == Cause::Proxy ? AppWide::text(kMissedProxy) : QString();
}

void CHttp::noteCredentialsNotSent()
{
    if (lastFailureCause() == Cause::None)
        noteFailure(Cause::CredentialsNotSent);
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
    // Only a regular file: a device or a pipe named in a page would never end.
    return FileDoor::readHead(path, kMaxBody).value_or(QByteArray());
}

QString CHttp::keptText(bool utf8First, quint64 generation)
{
    // A picture, a sound or an archive read out would be noise: the download failed.
    const bool text = !isMediaOrArchive(m_lastContentType) &&
                      (PageCharset::isUtf16(m_kept, m_lastContentType) || !m_kept.left(kTextSniffBytes).contains('\0'));
    // Decoding a page of tens of megabytes takes seconds: the keys are heard meanwhile, and a stop
    // fails the download as one during the transfer does.
    const QByteArray bytes = m_kept;
    const QByteArray contentType = m_lastContentType;
    const qint32 utf8TestBytes = utf8First ? m_options.utf8TestBytes : 0;
    const std::optional<QString> read =
        !text ? QString()
              : AwaitedWork::run<QString>(
                    [bytes, contentType, utf8TestBytes] { return decodeDownload(bytes, contentType, utf8TestBytes); },
                    generation);
    const QString decoded = read.value_or(QString());
    // What is no text is not kept to be read again as text either.
    if (decoded.isEmpty())
        m_kept.clear();
    return decoded;
}

QString CHttp::decodeDownload(const QByteArray &bytes, const QByteArray &contentType, qint32 utf8TestBytes)
{
    // The charset the page declares decides; only a page that declares none, or one its bytes are
    // no text in, is guessed at.
    if (std::optional<QString> declared = PageCharset::decode(bytes, contentType))
        return *std::move(declared);
    // UTF-16 holds zero bytes and scattered high bytes that the quick test should not judge.
    if (utf8TestBytes > 0 && !hasUtf16Mark(bytes) && modUtf8Encode::IsUtf8(bytes, utf8TestBytes))
        return modUtf8Encode::Decode_Utf8(bytes);
    return japaneseText(bytes);
}

QString CHttp::asAnsi(const QByteArray &bytes) const
{
    // A page read again as the system code page is still read in the charset it declares.
    if (std::optional<QString> declared = PageCharset::decode(bytes, m_lastContentType))
        return *std::move(declared);
    return AnsiCodec::fromAnsi(bytes);
}
