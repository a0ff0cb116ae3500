#include "HttpClientFixture.h"

#include "webtext/CUrl.h"
#include "webtext/CookieStore.h"

#include <QElapsedTimer>
#include <QSslSocket>

namespace {

using ClientRequest = HttpClientTest;

TEST_F(ClientRequest, SendsAPlainGetWithTheFixedHeaders)
{
    // Ports above 32767 must work: the loopback port is always one of them.
    ASSERT_GT(server.port(), 32767);
    server.on("/news/a%20b.html?id=7&x=%E6%97%A5", HttpScript().body("ok"));
    QString location;
    const QByteArray got = http.Get_Binary2(server.url(QStringLiteral("/news/a b.html?id=7&x=日#top")),
                                            server.url(QStringLiteral("/news/list.html")), location);
    EXPECT_EQ(got, QByteArray("ok"));
    EXPECT_EQ(location, server.url(QStringLiteral("/news/a%20b.html?id=7&x=%E6%97%A5#top")));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.requestLine, QByteArray("GET /news/a%20b.html?id=7&x=%E6%97%A5 HTTP/1.1"));
    EXPECT_EQ(request.header("User-Agent"), QByteArray(kUserAgent));
    EXPECT_EQ(request.header("Referer"), server.url(QStringLiteral("/news/list.html")).toLatin1());
    EXPECT_EQ(request.header("Host"), server.authority().toLatin1());
    EXPECT_EQ(request.header("Pragma"), QByteArray("no-cache"));
    EXPECT_EQ(request.header("Cache-Control"), QByteArray("no-cache"));
    // The two codings the client undoes itself.
    EXPECT_EQ(request.header("Accept-Encoding"), QByteArray("gzip, deflate"));
}

TEST_F(ClientRequest, KeepsHeadersAndRequestLineClosed)
{
    server.on("/", HttpScript().body("home"));
    QString location;
    // A file: referer is never sent; line ends inside a URL or referer cannot start headers.
    http.Get_Binary2(server.url(QString()), QStringLiteral("file:///home/user/secret.html"), location);
    http.Get_Binary2(server.url(QStringLiteral("/\r\nX-Evil: 1")), server.url(QStringLiteral("/\r\nX-Evil: 2")),
                     location);
    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].requestLine, QByteArray("GET / HTTP/1.1"));
    EXPECT_FALSE(requests[0].hasHeader("Referer"));
    EXPECT_EQ(requests[1].requestLine, QByteArray("GET /%0D%0AX-Evil:%201 HTTP/1.1"));
    EXPECT_EQ(requests[1].header("Referer"), server.url(QStringLiteral("/%0D%0AX-Evil:%202")).toLatin1());
    EXPECT_FALSE(requests[1].hasHeader("X-Evil"));
}

// The referer goes as browsers send it by default: a secure page's address never leaves its origin,
// and nothing of it goes in clear.
TEST_F(ClientRequest, SendsTheRefererAsBrowsersDo)
{
    const TrustedLoopbackCertificate trusted;
    LoopbackHttpServer other;
    LoopbackHttpServer tls(LoopbackHttpServer::Transport::Tls);
    const QString inbox = QStringLiteral("/members/account-12345/inbox.html");
    server.on("/page", HttpScript().body("page"));
    server.on("/hop", HttpScript::redirect(302, other.url(QStringLiteral("/landing")).toLatin1()));
    other.on("/landing", HttpScript().body("page"));
    tls.on("/page", HttpScript().body("page"));
    const auto origin = [](const LoopbackHttpServer &s) { return s.url(QStringLiteral("/")); };
    struct Case {
        const char *what;
        QString page;
        QString asked;
        QString sent; // empty: no Referer at all
    };
    const Case cases[] = {
        {"within one origin, the whole address", server.url(inbox), server.url(QStringLiteral("/page")),
         server.url(inbox)},
        {"within one secure origin, the whole address", tls.url(inbox), tls.url(QStringLiteral("/page")),
         tls.url(inbox)},
        {"to another host, its origin", "http://host.example" + inbox, server.url(QStringLiteral("/page")),
         "http://host.example/"},
        {"to another port, its origin", other.url(inbox), server.url(QStringLiteral("/page")), origin(other)},
        {"from https to another secure host, its origin", "https://host.example:8443" + inbox,
         tls.url(QStringLiteral("/page")), "https://host.example:8443/"},
        {"from http to a secure host, its origin", "http://host.example" + inbox, tls.url(QStringLiteral("/page")),
         "http://host.example/"},
        {"from https to http, nothing", "https://host.example" + inbox, server.url(QStringLiteral("/page")), ""},
        {"from https to http on the same host and port, nothing", "https://" + server.authority() + inbox,
         server.url(QStringLiteral("/page")), ""},
        {"never a password or a fragment", "http://user:secret@" + server.authority() + inbox + "#mail",
         server.url(QStringLiteral("/page")), server.url(inbox)},
        {"a text that is no address, nothing", inbox.mid(1), server.url(QStringLiteral("/page")), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString location;
        ASSERT_EQ(http.Get_Binary2(c.asked, c.page, location), QByteArray("page"));
        const RecordedRequest request = (c.asked.startsWith(QLatin1String("https")) ? tls : server).requests().last();
        EXPECT_EQ(request.hasHeader("Referer"), !c.sent.isEmpty());
        EXPECT_EQ(request.header("Referer"), c.sent.toLatin1());
    }

    // Chosen again for each request from what the request before it carried, as browsers do: a
    // redirect to another origin takes the origin alone there, and what a hop cut away (the path
    // beyond the origin, or all of it on the way to a plain page) is not sent again further on.
    server.on("/there-and-back", HttpScript::redirect(302, other.url(QStringLiteral("/back")).toLatin1()));
    other.on("/back", HttpScript::redirect(302, server.url(QStringLiteral("/page")).toLatin1()));
    tls.on("/down", HttpScript::redirect(302, server.url(QStringLiteral("/up")).toLatin1()));
    server.on("/up", HttpScript::redirect(302, tls.url(QStringLiteral("/page")).toLatin1()));
    struct Chain {
        const char *what;
        QString asked;
        QList<QPair<LoopbackHttpServer *, QString>> sent; // each hop's server and Referer, in order
    };
    const Chain chains[] = {
        {"on to another origin",
         server.url(QStringLiteral("/hop")),
         {{&server, server.url(inbox)}, {&other, origin(server)}}},
        {"out to another origin and back",
         server.url(QStringLiteral("/there-and-back")),
         {{&server, server.url(inbox)}, {&other, origin(server)}, {&server, origin(server)}}},
        {"from https down to http and up again",
         tls.url(QStringLiteral("/down")),
         {{&tls, tls.url(inbox)}, {&server, QString()}, {&tls, QString()}}},
    };
    for (const Chain &chain : chains) {
        SCOPED_TRACE(chain.what);
        QMap<LoopbackHttpServer *, qsizetype> next;
        for (LoopbackHttpServer *s : {&server, &other, &tls})
            next[s] = s->requests().size();
        const QString page = (chain.asked.startsWith(QLatin1String("https")) ? tls : server).url(inbox);
        QString location;
        ASSERT_EQ(http.Get_Binary2(chain.asked, page, location), QByteArray("page"));
        for (const auto &[hop, referer] : chain.sent) {
            const RecordedRequest request = hop->requests().value(next[hop]++);
            EXPECT_EQ(request.header("Referer"), referer.toLatin1()) << request.requestLine.toStdString();
        }
    }
}

TEST_F(ClientRequest, FollowsRedirectsAndReportsTheFinalUrlWithTheAskedFragment)
{
    const QByteArray longPath = "/" + QByteArray(1500, 'p');
    LoopbackHttpServer other;
    other.on("/elsewhere", HttpScript().body("moved away"));
    server.on("/final", HttpScript().body("final page"));
    server.on(longPath, HttpScript().body("long"));
    server.on("/a", HttpScript::redirect(302, "/b"));
    server.on("/b", HttpScript::redirect(301, server.url(QStringLiteral("/final#theirs")).toLatin1()));
    server.on("/c", HttpScript::redirect(303, "final"));
    server.on("/d", HttpScript::redirect(307, other.url(QStringLiteral("/elsewhere")).toLatin1()));
    server.on("/e", HttpScript::redirect(302, longPath));

    struct Case {
        const char *asked;
        QString location;
        QByteArray body;
    } cases[] = {
        {"/a#sec", server.url(QStringLiteral("/final#sec")), "final page"},
        {"/c", server.url(QStringLiteral("/final")), "final page"},
        {"/d#x", other.url(QStringLiteral("/elsewhere#x")), "moved away"},
        // A final URL over 1,024 bytes is kept whole.
        {"/e#frag", server.url(QString::fromLatin1(longPath) + QStringLiteral("#frag")), "long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        QString location;
        EXPECT_EQ(http.Get_Binary2(server.url(QString::fromLatin1(c.asked)), QString(), location), c.body);
        EXPECT_EQ(location, c.location);
    }
}

TEST_F(ClientRequest, AnAnswerOtherThanSuccessIsAFailedDownloadThatKeepsItsStatus)
{
    const QByteArray page = "<html><title>Error response</title><p>Error response 404 Not Found</p></html>";
    server.on("/moved", HttpScript::redirect(302, "/gone"));
    server.on("/gone", HttpScript(404).body(page));
    server.on("/nowhere", HttpScript(302).body("a redirect without a place"));
    server.on("/empty", HttpScript().body(QByteArray()));
    const struct {
        int status;
        const char *asked;
        int heard; // the status the client keeps
    } cases[] = {
        {404, "/x", 404}, {410, "/x", 410}, {500, "/x", 500},   {503, "/x", 503},
        {304, "/x", 304}, {204, "/x", 204}, {0, "/moved", 404}, {0, "/nowhere", 302},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status ? QByteArray::number(c.status).constData() : c.asked);
        if (c.status != 0)
            server.on(c.asked,
                      c.status == 204 || c.status == 304 ? HttpScript(c.status) : HttpScript(c.status).body(page));
        QString location = QStringLiteral("unchanged");
        EXPECT_TRUE(http.Get_Binary2(server.url(QString::fromLatin1(c.asked)), QString(), location).isEmpty());
        // A success without a body leaves no text, though it was where the server sent it.
        if (c.heard != 204) {
            EXPECT_EQ(location, QStringLiteral("unchanged"));
        }
        EXPECT_EQ(http.lastStatus(), c.heard);
        QString option;
        EXPECT_EQ(http.Get2(server.url(QString::fromLatin1(c.asked)), QString(), location, option), QString());
    }
    // A success without a body is no text either.
    QString location;
    QString option;
    EXPECT_EQ(http.Get2(server.url(QStringLiteral("/empty")), QString(), location, option), QString());
    EXPECT_EQ(http.lastStatus(), 200);
    // A file read has no status.
    http.Get_Binary2(QStringLiteral("file:///nonexistent/page.html"), QString(), location);
    EXPECT_EQ(http.lastStatus(), 0);
}

TEST_F(ClientRequest, RefusesRedirectsToFilesAndRoundInCircles)
{
    TempDataFolder files;
    files.writeFile(QStringLiteral("private.txt"), "private");
    server.on("/to-file",
              HttpScript::redirect(302, "file://" + files.filePath(QStringLiteral("private.txt")).toUtf8()));
    server.on("/loop", HttpScript::redirect(302, "/loop"));
    for (const char *target : {"/to-file", "/loop"}) {
        QString location;
        EXPECT_TRUE(get(QString::fromLatin1(target), &location).isEmpty()) << target;
        EXPECT_EQ(location, QStringLiteral("unchanged"));
    }
    EXPECT_EQ(server.requests().size(), 1 + 11);
}

TEST_F(ClientRequest, GoesThroughTheProxyGiven)
{
    server.setActAsProxy(true);
    server.on("/top?x=1", HttpScript().body("through the proxy"));
    http.InitInstance(QString::fromLatin1(kUserAgent), server.authority(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    QString location;
    EXPECT_EQ(http.Get_Binary2(QStringLiteral("http://news.example.invalid/top?x=1#s"), QString(), location),
              QByteArray("through the proxy"));
    EXPECT_EQ(location, QStringLiteral("http://news.example.invalid/top?x=1#s"));
    // A secure page is tunnelled, never asked of the proxy in clear.
    EXPECT_TRUE(http.Get_Binary2(QStringLiteral("https://news.example.invalid/top"), QString(), location).isEmpty());

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].requestLine, QByteArray("GET http://news.example.invalid/top?x=1 HTTP/1.1"));
    EXPECT_EQ(requests[0].header("Host"), QByteArray("news.example.invalid"));
    EXPECT_EQ(requests[1].method, QByteArray("CONNECT"));
    EXPECT_EQ(requests[1].target, QByteArray("news.example.invalid:443"));
}

// An address is read as libcurl reads it: a user and password go to their own host as curl sends
// them, never into a host, a path or a proxy's request line, and not on to where a redirect leads.
TEST_F(ClientRequest, SendsAUserAndPasswordOnlyToTheirOwnHost)
{
    LoopbackHttpServer other;
    other.on("/landing", HttpScript().body("landed"));
    server.on("/b.html", HttpScript().body("with a password"));
    server.on("/hop", HttpScript::redirect(302, other.url(QStringLiteral("/landing")).toLatin1()));
    const QByteArray basic = "Basic " + QByteArray("user:pw").toBase64();
    QString location;
    EXPECT_EQ(http.Get_Binary2("http://user:pw@" + server.authority() + "/b.html#s", QString(), location),
              QByteArray("with a password"));
    EXPECT_EQ(location, server.url(QStringLiteral("/b.html#s")));
    EXPECT_EQ(server.requests().last().requestLine, QByteArray("GET /b.html HTTP/1.1"));
    EXPECT_EQ(server.requests().last().header("Authorization"), basic);
    EXPECT_EQ(http.Get_Binary2("http://user:pw@" + server.authority() + "/hop", QString(), location),
              QByteArray("landed"));
    EXPECT_FALSE(other.requests().last().hasHeader("Authorization"));
    // Addresses a looser reading would send somewhere: libcurl's parser refuses them, and nothing goes.
    const int before = server.connectionCount();
    for (const QString &odd : {"http://a@b@" + server.authority() + "/x", "http://" + server.authority() + "\\@x/",
                               "http://" + server.authority() + ":80:80/"}) {
        SCOPED_TRACE(odd.toStdString());
        EXPECT_TRUE(http.Get_Binary2(odd, QString(), location).isEmpty());
    }
    EXPECT_EQ(server.connectionCount(), before);

    // Through a proxy, the request line names the host alone.
    server.setActAsProxy(true);
    server.on("http://other.test/b.html", HttpScript().body("through the proxy"));
    http.InitInstance(QString::fromLatin1(kUserAgent), server.authority(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    EXPECT_EQ(http.Get_Binary2(QStringLiteral("http://user:pw@other.test/b.html"), QString(), location),
              QByteArray("through the proxy"));
    const RecordedRequest request = server.requests().last();
    EXPECT_EQ(request.requestLine, QByteArray("GET http://other.test/b.html HTTP/1.1"));
    EXPECT_EQ(request.header("Host"), QByteArray("other.test"));
    EXPECT_EQ(request.header("Authorization"), basic);
}

TEST_F(ClientRequest, WithoutAProxyFollowsTheEnvironmentAsCurlDoes)
{
    LoopbackHttpServer proxy;
    proxy.setActAsProxy(true);
    proxy.on("/where", HttpScript().body("through the proxy"));
    server.on("/where", HttpScript().body("straight"));
    const QByteArray through = "http://" + proxy.authority().toLatin1();
    const struct {
        const char *what;
        QList<QPair<const char *, QByteArray>> environment;
        QByteArray heard;
    } cases[] = {
        {"http_proxy", {{"http_proxy", through}}, "through the proxy"},
        {"ALL_PROXY", {{"ALL_PROXY", through}}, "through the proxy"},
        {"all_proxy", {{"all_proxy", through}}, "through the proxy"},
        {"https_proxy, for secure pages only", {{"https_proxy", through}}, "straight"},
        {"NO_PROXY=*", {{"http_proxy", through}, {"NO_PROXY", "*"}}, "straight"},
        {"no_proxy=*", {{"ALL_PROXY", through}, {"no_proxy", "*"}}, "straight"},
        {"NO_PROXY naming the host", {{"http_proxy", through}, {"NO_PROXY", "news.example, 127.0.0.1"}}, "straight"},
        {"NO_PROXY naming its network", {{"http_proxy", through}, {"NO_PROXY", "127.0.0.0/8"}}, "straight"},
        {"NO_PROXY naming others",
         {{"http_proxy", through}, {"NO_PROXY", "news.example,10.0.0.0/8"}},
         "through the proxy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[name, value] : c.environment)
            qputenv(name, value);
        QString location;
        const QByteArray got = http.Get_Binary2(server.url(QStringLiteral("/where")), QString(), location);
        LoopbackHttpServer::clearProxyEnvironment();
        EXPECT_EQ(got, c.heard);
    }
    // The program's own proxy is used for every host, whatever the environment says.
    qputenv("NO_PROXY", "*");
    http.InitInstance(QString::fromLatin1(kUserAgent), proxy.authority(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    QString location;
    const QByteArray got = http.Get_Binary2(server.url(QStringLiteral("/where")), QString(), location);
    LoopbackHttpServer::clearProxyEnvironment();
    EXPECT_EQ(got, QByteArray("through the proxy"));
}

TEST_F(ClientRequest, NoProxyLookupKeepsTheKeysWaiting)
{
    // A proxy auto-configuration file whose server never answers: nothing waits for it.
    LoopbackHttpServer configuration;
    configuration.on("/proxy.pac",
                     HttpScript().delayHead(5000).body("function FindProxyForURL(u, h) { return \"DIRECT\"; }"));
    server.on("/page", HttpScript().body("page"));
    qputenv("http_proxy", "pac+" + configuration.url(QStringLiteral("/proxy.pac")).toLatin1());
    QElapsedTimer clock;
    clock.start();
    QString location;
    http.Get_Binary2(server.url(QStringLiteral("/page")), QString(), location);
    LoopbackHttpServer::clearProxyEnvironment();
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(ClientRequest, TakesIPv6Addresses)
{
    LoopbackHttpServer six(LoopbackHttpServer::Transport::Plain, LoopbackHttpServer::Family::IPv6);
    if (!six.isListening())
        GTEST_SKIP() << "this machine has no IPv6 loopback address (::1)";
    six.on("/page", HttpScript().body("over IPv6"));
    six.on("/other", HttpScript().body("a link on it"));
    server.on("/to-six", HttpScript::redirect(302, six.url(QStringLiteral("/page")).toLatin1()));
    // Typed, reached by a redirect, and a link on a page there.
    const struct {
        QString asked;
        QByteArray body;
        QString location;
    } cases[] = {
        {six.url(QStringLiteral("/page#top")), "over IPv6", six.url(QStringLiteral("/page#top"))},
        {server.url(QStringLiteral("/to-six")), "over IPv6", six.url(QStringLiteral("/page"))},
        {CUrl().Get_AbsoluteURL(QStringLiteral("/other"), six.url(QStringLiteral("/page"))), "a link on it",
         six.url(QStringLiteral("/other"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        QString location;
        EXPECT_EQ(http.Get_Binary2(c.asked, QString(), location), c.body);
        EXPECT_EQ(location, c.location);
    }
    EXPECT_EQ(six.requests().value(0).header("Host"), six.authority().toLatin1());

    // As a proxy, named as the proxy setting takes it ("[::1]:port").
    six.setActAsProxy(true);
    http.InitInstance(QString::fromLatin1(kUserAgent), six.authority(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    QString location;
    EXPECT_EQ(http.Get_Binary2(QStringLiteral("http://news.example.invalid/page"), QString(), location),
              QByteArray("over IPv6"));
}

TEST_F(ClientRequest, NeverIgnoresACertificateError)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    LoopbackHttpServer tls(LoopbackHttpServer::Transport::Tls);
    tls.on("/secret", HttpScript().body("should not arrive"));
    QString location = QStringLiteral("unchanged");
    EXPECT_TRUE(http.Get_Binary2(tls.url(QStringLiteral("/secret")), QString(), location).isEmpty());
    EXPECT_EQ(location, QStringLiteral("unchanged"));
    EXPECT_EQ(tls.connectionCount(), 1);
    EXPECT_TRUE(tls.requests().isEmpty());
    // Said as a certificate refused, and why.
    EXPECT_EQ(CHttp::lastFailureCause(), CHttp::Cause::SelfSignedCertificate);
    const TrustedLoopbackCertificate trusted;
    const QString byName = QStringLiteral("https://localhost:%1/secret").arg(tls.port());
    EXPECT_TRUE(http.Get_Binary2(byName, QString(), location).isEmpty());
    EXPECT_EQ(CHttp::lastFailureCause(), CHttp::Cause::CertificateForAnother);
    EXPECT_TRUE(tls.requests().isEmpty());
}

// A user name and password go where the user gave them: on through redirects and later addresses of
// that origin, never to another, and never from an address a redirect names.
TEST_F(ClientRequest, CredentialsGoOnlyWhereTheUserGaveThem)
{
    LoopbackHttpServer other;
    other.on("/", HttpScript().body("elsewhere"));
    other.on("/denied", HttpScript(401).body("who are you"));
    server.on("/cred.html", HttpScript::redirect(301, "/credok.html"));
    server.on("/credok.html", HttpScript().body("welcome"));
    server.on("/later.html", HttpScript().body("still you"));
    server.on("/hop", HttpScript::redirect(302, "http://x:y@" + other.authority().toLatin1() + "/"));
    server.on("/hop-denied", HttpScript::redirect(302, "http://x:y@" + other.authority().toLatin1() + "/denied"));
    const QByteArray basic = "Basic " + QByteArray("u:p").toBase64();
    const QString typed = "http://u:p@" + server.authority();
    struct Case {
        const char *what;
        QString asked;
        QByteArray body;
        LoopbackHttpServer *heard; // the server of the last request
        QByteArray authorization;  // the last request's, empty for none
    };
    const Case cases[] = {
        {"typed, redirected on the same host", typed + "/cred.html", "welcome", &server, basic},
        {"later, on the same origin", server.url(QStringLiteral("/later.html")), "still you", &server, basic},
        {"a redirect naming another host's", server.url(QStringLiteral("/hop")), "elsewhere", &other, ""},
        {"typed, then on to another host", typed + "/hop", "elsewhere", &other, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString location;
        EXPECT_EQ(http.Get_Binary2(c.asked, QString(), location), c.body);
        EXPECT_EQ(c.heard->requests().last().header("Authorization"), c.authorization);
        EXPECT_EQ(CHttp::lastFailureCause(), CHttp::Cause::None);
    }
    // Another client was given none.
    CHttp second;
    second.InitInstance(QString::fromLatin1(kUserAgent), QString(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    QString location;
    EXPECT_EQ(second.Get_Binary2(server.url(QStringLiteral("/later.html")), QString(), location), "still you");
    EXPECT_FALSE(server.requests().last().hasHeader("Authorization"));
    // A failure where the page's user name and password would have been asked for says they were not sent.
    EXPECT_TRUE(http.Get_Binary2(server.url(QStringLiteral("/hop-denied")), QString(), location).isEmpty());
    EXPECT_FALSE(other.requests().last().hasHeader("Authorization"));
    EXPECT_EQ(CHttp::lastFailureCause(), CHttp::Cause::CredentialsNotSent);
}

// One cookie store for every client of the program, libcurl's, sent where a browser sends a cookie.
TEST_F(ClientRequest, KeepsCookiesAsBrowsersDo)
{
    // A page that lets no one in without the cookie its first answer sets.
    server.on("/cookies/login",
              HttpScript::redirect(302, "/cookies/check").header("Set-Cookie", "sid=1; Path=/cookies"));
    server.on("/cookies/check", HttpScript().body("in"));
    server.on("/elsewhere", HttpScript().body("out"));
    EXPECT_EQ(get(QStringLiteral("/cookies/login")), QByteArray("in"));
    EXPECT_FALSE(server.requests().value(0).hasHeader("Cookie"));
    EXPECT_EQ(server.requests().value(1).header("Cookie"), QByteArray("sid=1"));
    // The plug-ins' clients share it.
    CHttp plugin;
    plugin.InitInstance(QString::fromLatin1(kUserAgent), QString(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
    QString location;
    EXPECT_EQ(plugin.Get_Binary2(server.url(QStringLiteral("/cookies/check")), QString(), location), "in");
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray("sid=1"));
    // Not outside its path, nor to another host.
    EXPECT_EQ(get(QStringLiteral("/elsewhere")), QByteArray("out"));
    EXPECT_FALSE(server.requests().last().hasHeader("Cookie"));
    const QString byName = QStringLiteral("http://localhost:%1/cookies/check").arg(server.port());
    EXPECT_EQ(http.Get_Binary2(byName, QString(), location), QByteArray("in"));
    EXPECT_FALSE(server.requests().last().hasHeader("Cookie"));
}

// A site that sets cookie after cookie keeps no more in the store than a browser keeps for it: its
// oldest go, and the store of every site together is bounded likewise.
TEST_F(ClientRequest, KeepsNoMoreCookiesThanBrowsersDo)
{
    server.on("/jar/first", HttpScript().header("Set-Cookie", "first=1; Path=/jar").body("first"));
    server.on("/jar/show", HttpScript().body("show"));
    EXPECT_EQ(get(QStringLiteral("/jar/first")), QByteArray("first"));
    EXPECT_EQ(get(QStringLiteral("/jar/show")), QByteArray("show"));
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray("first=1"));
    // libcurl takes 50 from one answer: eight answers hold more than a browser keeps for a site, and
    // the store is looked at at least once after the first 180 of them.
    for (int answer = 0; answer < 8; ++answer) {
        HttpScript flood;
        for (int i = 0; i < 50; ++i)
            flood.header("Set-Cookie", QStringLiteral("f%1_%2=1; Path=/jar/flood/").arg(answer).arg(i).toUtf8());
        const QByteArray target = "/jar/flood/" + QByteArray::number(answer);
        server.on(target, flood.body("flood"));
        EXPECT_EQ(get(QString::fromLatin1(target)), QByteArray("flood"));
    }
    EXPECT_EQ(get(QStringLiteral("/jar/show")), QByteArray("show"));
    EXPECT_FALSE(server.requests().last().hasHeader("Cookie"));
    // The newer stay, as they were set.
    EXPECT_EQ(get(QStringLiteral("/jar/flood/7")), QByteArray("flood"));
    const QByteArray sent = server.requests().last().header("Cookie");
    EXPECT_TRUE(sent.startsWith("f")) << sent.left(100).toStdString();
    EXPECT_FALSE(sent.contains("f0_0=")) << sent.left(100).toStdString();

    QList<QByteArray> store;
    for (int site = 0; site < 20; ++site) {
        for (int i = 0; i < 200; ++i)
            store.append(QStringLiteral("%1site%2.example\tTRUE\t/\tFALSE\t0\tc%3\t1")
                             .arg(site % 2 ? QStringLiteral("#HttpOnly_.") : QString())
                             .arg(site)
                             .arg(i)
                             .toUtf8());
    }
    const QList<qsizetype> kept = CookieStore::kept(store);
    ASSERT_EQ(kept.size(), CookieStore::kInAll);
    // 150 of each site, its newest.
    EXPECT_EQ(kept.first(), 50);
    EXPECT_EQ(kept.value(150), 250);
    EXPECT_EQ(kept.last(), store.size() - 1);
}

// A download that could not reach its proxy names it, whichever named it: the setting or the
// environment. One that went past the environment's proxy (no_proxy) does not blame it.
TEST_F(ClientRequest, NamesTheProxyItCouldNotReach)
{
    const QString down = QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    const QString pageDown = QStringLiteral("http://127.0.0.1:%1/page").arg(LoopbackHttpServer::unusedPort());
    server.on("/page", HttpScript().body("page"));
    const struct {
        const char *what;
        QString setting;
        QList<QPair<const char *, QByteArray>> environment;
        QString asked;
        QString missed; // the proxy named, empty for none
    } cases[] = {
        {"the setting's", down, {}, server.url(QStringLiteral("/page")), down},
        {"http_proxy", {}, {{"http_proxy", "http://" + down.toLatin1()}}, server.url(QStringLiteral("/page")), down},
        {"ALL_PROXY, with a password",
         {},
         {{"ALL_PROXY", "http://user:secret@" + down.toLatin1() + "/"}},
         server.url(QStringLiteral("/page")),
         down},
        {"no_proxy naming the host, the page down",
         {},
         {{"http_proxy", down.toLatin1()}, {"no_proxy", "127.0.0.1"}},
         pageDown,
         ""},
        {"no proxy at all, the page down", {}, {}, pageDown, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        http.InitInstance(QString::fromLatin1(kUserAgent), c.setting, kTimeoutMs, kTimeoutMs, kTimeoutMs);
        for (const auto &[name, value] : c.environment)
            qputenv(name, value);
        QString location;
        EXPECT_TRUE(http.Get_Binary2(c.asked, QString(), location).isEmpty());
        LoopbackHttpServer::clearProxyEnvironment();
        EXPECT_EQ(CHttp::lastMissedProxy(), c.missed);
        EXPECT_EQ(CHttp::lastFailureCause(), c.missed.isEmpty() ? CHttp::Cause::None : CHttp::Cause::Proxy);
    }
}

TEST_F(ClientRequest, PostsDataInTheAnsiCodePage)
{
    server.on("/form", HttpScript().body(QByteArray("\x8E\xF3\x95\x74")));
    EXPECT_EQ(
        http.Post(server.authority(), QStringLiteral("/form"), QStringLiteral("http://r/"), QStringLiteral("q=日本")),
        QStringLiteral("受付"));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.requestLine, QByteArray("POST /form HTTP/1.1"));
    EXPECT_EQ(request.header("Content-Length"), QByteArray("6"));
    EXPECT_EQ(request.body, QByteArray("q=\x93\xFA\x96\x7B"));
    EXPECT_FALSE(request.hasHeader("Content-Type"));
}

} // namespace
