#pragma once

#include "webtext/TransferPace.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class HttpSession;
class HttpTransfer;
struct HttpTarget;

// Fetches one resource at a time, over HTTP or HTTPS (libcurl, through HttpSession and HttpTransfer)
// or from a file: URL, in one blocking call that reads at most 10,240 bytes at a time, reports
// progress after each read when the length is known, and lets keys and timers run meanwhile. The
// connection to a host is kept for the client's next download from it. With no proxy set, the
// environment's proxies are used as curl uses them; nothing is looked up before a request that could
// keep keys waiting (no proxy auto-configuration). Failures give an empty
// result. A download fails unless the server's last answer (after redirects) was a success, 200 to
// 299, and its whole body came: an error page is no page, nor is a part of one (a 206, or a
// Content-Range short of the whole), a body cut short (fewer bytes than announced, a chunked or
// compressed body without its end, a reset), cut by a time-out or past the size cap after decoding.
// The referer goes to each request as browsers send it (HttpTarget::refererFrom), along a chain of
// redirects from the referer the request before carried. It also fails when it is stopped
// (Cancel, or DownloadCancel from a key or the end of the program) and when it has run past a minute while arriving at
// less than a trickle (TransferPace). The text operations also fail on a body that is no text: an image, sound, video
// or archive by its type, or bytes with a zero byte among the first (UTF-16 with its mark aside).
class CHttp
{
public:
    // The few ways one plug-in builds the same client differently.
    struct BuildOptions {
        qint32 utf8TestBytes = 10240; // how much of a download the quick UTF-8 test looks at
        bool writesHtmlText = true;   // html.txt in the current folder after every download
        bool setsFileLocation = true; // a file: URL is reported back as the location
        // The announcements plug-in's build.
        static BuildOptions announcements() { return BuildOptions{4096, false, false}; }
    };

    // A body bigger than this is not taken: the download fails.
    static constexpr qint64 kMaxBody = 64 * 1024 * 1024;
    // A zero byte among this many first bytes makes a body no text.
    static constexpr qsizetype kTextSniffBytes = 4096;

    CHttp();
    explicit CHttp(const BuildOptions &options);
    ~CHttp();
    CHttp(const CHttp &) = delete;
    CHttp &operator=(const CHttp &) = delete;

    // Stores the connection values; opens nothing. Always answers false, which no caller reads.
    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout);
    // A GET with no referer that reports no location.
    QByteArray Get_Binary(const QString &url);
    // Get_Binary decoded as Japanese text; with `nkf_option` set, the kept bytes read as CP932 again.
    QString Get_(const QString &url, QString &nkf_option);
    // The bytes of `url`, or of the file a file: URL names. On success `location_url` receives the
    // final URL after redirects with the fragment that was asked for.
    QByteArray Get_Binary2(const QString &url, const QString &referer, QString &location_url);
    // Get_Binary2 decoded as text, also written to html.txt. With `nkf_option` set nothing is fetched:
    // the bytes of the last download are read again as CP932. Otherwise `nkf_option` becomes "s".
    QString Get2(const QString &url, const QString &referer, QString &location_url, QString &nkf_option);
    // From a handler that runs during a download: ends it, and it fails.
    void Cancel();
    // A POST of `data` in CP932 to port 80 (or the port `host` names); the answer read as CP932.
    QString Post(const QString &host, const QString &object, const QString &referer, const QString &data);
    float Get_Progress() const;
    bool IsDownloading() const { return m_downloading; }
    // What made the last failed download of any client in the program fail, where that is known.
    enum class Cause {
        None,
        Proxy,                 // the proxy in use (the setting's or the environment's) was not reached
        SelfSignedCertificate, // the server's certificate was refused: signed by itself
        ExpiredCertificate,    // past its end
        CertificateForAnother, // made out to another name than the host asked
        Certificate,           // refused for another reason
        CredentialsNotSent,    // an address a page named carried a user name and password, not sent
    };
    static Cause lastFailureCause();
    // The proxy the last download could not reach, as the setting or the environment names it
    // ("host:port", never a user name or password); empty when it reached every proxy it used.
    static QString lastMissedProxy();
    // Said by a caller that dropped the user name and password of an address a page named, after the
    // download of that address failed: the failure then says they were not sent.
    static void noteCredentialsNotSent();
    // The status of the last answer of the last download from the web (after redirects); 0 when no
    // answer came or the last download read a file.
    int lastStatus() const { return m_lastStatus; }

private:
    struct Fetched {
        bool ok = false;
        QByteArray body;
        QString location; // the final URL, without fragment
        int status = 0;   // of the last answer; 0 when none came
    };
    // What the last download left (its status, its type, a proxy it missed) is forgotten as another
    // begins, also one that asks no server at all (a file of this computer, an address no request is
    // made for): its failure is its own, never the proxy's of the one before.
    void forgetLastDownload();
    Fetched fetch(HttpTarget target, QByteArray method, QByteArray body, const QString &referer, bool reportProgress);
    // Sends one request of the download with `referer` as it goes (escaped, empty for none); false
    // when it could not be (no usable proxy, a stop).
    bool send(HttpTransfer &transfer, const HttpTarget &target, const QByteArray &method, const QByteArray &body,
              const QByteArray &referer);
    // Whether the running download is to stop, with `arrived` bytes come over its present request.
    bool shouldStop(qint64 arrived);
    // The proxy setting in libcurl's form, empty when it is off (the environment's proxies count);
    // nothing when it names no usable proxy.
    std::optional<QByteArray> proxyFor() const;
    QByteArray readFile(const QString &url) const;
    // The kept download as text, or nothing when it is no text (and it is then not kept): decoded as
    // Japanese text, or after the quick UTF-8 test first (`utf8First`); nothing as well when the
    // download, begun when the stops stood at `generation`, is stopped while it is decoded.
    QString keptText(bool utf8First, quint64 generation);
    // The page in the charset it declares (PageCharset), else as UTF-8 when the quick test on its
    // first `utf8TestBytes` passes (0: no test), else as Japanese text.
    static QString decodeDownload(const QByteArray &bytes, const QByteArray &contentType, qint32 utf8TestBytes);
    // The bytes of the last download (their type) read as the system code page, unless they declare
    // their charset.
    QString asAnsi(const QByteArray &bytes) const;
    // The proxy setting as it is said: without a user name and password.
    QString proxyName() const;
    // The user name and password the user gave (a typed or kept address) are kept for their origin
    // alone: a request there without its own carries them, so they go on through redirects and links
    // of that origin and never to another. Addresses a page names carry none (HttpTarget::resolve).
    void withGivenCredentials(HttpTarget &target);
    // Notes why the request just made failed, where the transfer tells.
    void noteCause(const HttpTransfer &transfer, const HttpTarget &target, const QByteArray &proxy);

    BuildOptions m_options;
    QString m_useragent;
    QString m_proxy;
    qint32 m_connectTimeout = 0;
    qint32 m_receiveTimeout = 0;
    qint32 m_sendTimeout = 0;
    qint64 m_total = 0;
    qint64 m_received = 0;
    bool m_downloading = false;
    bool m_cancelled = false;
    int m_lastStatus = 0;
    QByteArray m_lastContentType;
    quint64 m_cancelGeneration = 0;
    qint64 m_arrivedBefore = 0; // over the requests of the running download before the present one
    TransferPace m_pace;
    std::unique_ptr<HttpSession> m_session;
    HttpTransfer *m_transfer = nullptr;
    QByteArray m_kept;
    QHash<QString, QByteArray> m_givenCredentials; // by origin, for this client's session only
};
