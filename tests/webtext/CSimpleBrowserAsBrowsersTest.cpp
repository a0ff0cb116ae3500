/*
 * Checks, against the fixture's loopback server, how the browser works out the addresses a page
 * names and what it sends with each request. Each test serves pages with serve or server.on and
 * opens one with go or browser.Go. It then reads three things: the server's recorded requests, the
 * links the page yielded, and the shown text. Relative links, base elements, declared charsets and
 * user names in addresses all go the same way: download, parse, join to an address, then request.
 */
#include "BrowserFixture.h"

// A page and its links as a browser reads them: links joined as browsers join them, the charset a
// page declares, and a user name and password only where the user gave them.

namespace {

using BrowserAsBrowsers = BrowserTest;

// The page sits at /d1/page.html?page=1 and holds three relative forms. '../../x/y.html' climbs
// past the root and stops there, giving /x/y.html. './z/../w.html' drops its dot segments, giving
// /d1/w.html. '?page=2' keeps the path and replaces only the query.
TEST_F(BrowserAsBrowsers, LinksLeadWhereABrowserTakesThem)
{
    serve("/d1/page.html?page=1",
          page(QStringLiteral("Article"), QStringLiteral("<p><a href=\"../../x/y.html\">Up</a></p>"
                                                         "<p><a href=\"./z/../w.html\">Here</a></p>"
                                                         "<p><a href=\"?page=2\">Next page</a></p>")));
    // Kept in the order the links appear on the page, so found[i] is compared with targets[i].
    const QString targets[] = {QStringLiteral("/x/y.html"), QStringLiteral("/d1/w.html"),
                               QStringLiteral("/d1/page.html?page=2")};
    for (const QString &target : targets)
        serve(target.toUtf8(), page(QStringLiteral("Led"), QStringLiteral("<p>Arrived.</p>")));
    ASSERT_EQ(go(QStringLiteral("/d1/page.html?page=1")), 0);
    const QStringList found = links();
    ASSERT_EQ(found.size(), 3);
    for (qsizetype i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(targets[i].toStdString());
        EXPECT_EQ(found[i], url(targets[i]));
        // The page the link was found on goes as the last argument. The recorded request target
        // then proves the link was fetched exactly as joined.
        ASSERT_EQ(browser.Go(found[i], QStringLiteral("Article"), false, false, browser.Get_URL()), 0);
        EXPECT_EQ(server.requests().last().target, targets[i].toUtf8());
        EXPECT_TRUE(shown().contains(QStringLiteral("Arrived.")));
        // Returns to the article page, so every link is followed from the same page and the same
        // history depth.
        browser.back();
    }
}

// A page's base element, wherever it stands, is what its links, frames and refresh are joined to; one
// that names no web address leaves the page's own.
TEST_F(BrowserAsBrowsers, APagesBaseElementIsWhereItsAddressesAreJoined)
{
    // Mode 2 inlines inline frames, so the iframe case fetches its page during go and leaves no
    // link to click.
    settings[58] = QStringLiteral("2");
    // In the first case, a base with only a target stands before the one with an href, and the
    // href is still the one used. The last case's base names a javascript address, so its link is
    // joined to the page's own /p/ directory.
    const struct {
        const char *page;
        QString html;
        QByteArray request; // what the browser asks for after the page
    } cases[] = {
        {"/p/link.html",
         page(QStringLiteral("L"), QStringLiteral("<p><a href=\"a.html\">Article</a></p>"),
              QStringLiteral("<base target=\"_top\"><base href=\"/news/2024/\">")),
         "/news/2024/a.html"},
        {"/p/frames.html",
         QStringLiteral("<html><head><base href=\"../other/\"></head><frameset><frame src=\"f.html\"></frameset>"
                        "</html>"),
         "/other/f.html"},
        {"/p/refresh.html",
         page(QStringLiteral("R"), QString(),
              QStringLiteral("<base href=\"/other/\"><meta http-equiv=\"refresh\" content=\"0; URL=r.html\">")),
         "/other/r.html"},
        {"/p/inline.html",
         page(QStringLiteral("I"), QStringLiteral("<base href=\"/other/\"><iframe src=\"i.html\"></iframe>")),
         "/other/i.html"},
        {"/p/script.html",
         page(QStringLiteral("S"), QStringLiteral("<p><a href=\"a.html\">Article</a></p>"),
              QStringLiteral("<base href=\"javascript:void(0)//\">")),
         "/p/a.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        serve(c.page, c.html);
        serve(c.request, page(QStringLiteral("Led"), QStringLiteral("<p>Arrived.</p>")));
        // Each case starts with no page loaded, so an earlier case's page cannot be what the links
        // are joined to.
        browser.Clear();
        ASSERT_EQ(go(QString::fromLatin1(c.page)), 0);
        const QStringList found = links();
        // Frames, refreshes and inlined frames are followed inside go and leave no link. Only the
        // link cases take this branch, but the last request target is checked for every case.
        if (!found.isEmpty()) {
            ASSERT_EQ(found.first(), url(QString::fromLatin1(c.request)));
            ASSERT_EQ(browser.Go(found.first(), QStringLiteral("Article"), false, false, browser.Get_URL()), 0);
        }
        EXPECT_EQ(server.requests().last().target, c.request);
        EXPECT_TRUE(shown().contains(QStringLiteral("Arrived."))) << shown().toStdString();
    }
}

// Each case declares its charset a different way: in the Content-Type header, in a meta charset,
// and in the content of a meta http-equiv. The body bytes give the expected text only when read in
// the declared charset.
TEST_F(BrowserAsBrowsers, PagesAreReadInTheCharsetTheyDeclare)
{
    const struct {
        const char *what;
        QByteArray type;
        QByteArray head;
        QByteArray body;
        QString text;
    } cases[] = {
        {"ISO-8859-1 in the head", "text/html; charset=ISO-8859-1", "",
         "Le caf\xE9 cr\xE8me co\xFBte cher \xE0 Z\xFCrich.", QStringLiteral("Le café crème coûte cher à Zürich.")},
        {"GB2312 in a meta tag", "text/html", "<meta charset=\"gb2312\">",
         "\xBD\xF1\xCC\xEC\xB5\xC4\xD0\xC2\xCE\xC5\xBA\xDC\xD6\xD8\xD2\xAA\xA1\xA3",
         QStringLiteral("今天的新闻很重要。")},
        {"EUC-KR in a meta tag's content", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">",
         "\xBF\xC0\xB4\xC3\xC0\xC7 \xB4\xBA\xBD\xBA\xC0\xD4\xB4\xCF\xB4\xD9.", QStringLiteral("오늘의 뉴스입니다.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Head and body are joined as raw bytes, so the body's bytes reach the browser
        // unconverted.
        server.on("/page.html", HttpScript()
                                    .header("Content-Type", c.type)
                                    .body("<html><head>" + c.head + "<title>T</title></head><body><p>" + c.body +
                                          "</p></body></html>"));
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/page.html")), 0);
        EXPECT_TRUE(shown().contains(c.text)) << shown().toStdString();
    }
}

// A refresh, a frame or a redirect that names another host's user name and password sends none: the
// host gets the request without them, and a failure there says they were not sent.
TEST_F(BrowserAsBrowsers, AnAddressAPageNamesCarriesNoPassword)
{
    // A second loopback server is the other host, and its requests are recorded apart from the
    // main server's.
    LoopbackHttpServer device;
    device.on("/reboot.cgi", HttpScript().header("Content-Type", "text/html").body("<p>Rebooting.</p>"));
    device.on("/denied.cgi", HttpScript(401).body("<p>Who are you?</p>"));
    // The user name and password sit in the address's userinfo part, supplied by the page and not
    // by the user.
    const QString named = QStringLiteral("http://admin:admin@") + device.authority();
    serve("/refresh.html", page(QStringLiteral("R"), QString(),
                                QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; URL=") + named +
                                    QStringLiteral("/reboot.cgi\">")));
    serve("/frames.html",
          QStringLiteral("<html><frameset><frame src=\"") + named + QStringLiteral("/reboot.cgi\"></frameset></html>"));
    // The same address arrives through a server redirect instead of through markup in the page.
    server.on("/redirect.html", HttpScript::redirect(302, named.toUtf8() + "/reboot.cgi"));
    serve("/denied.html", page(QStringLiteral("R"), QString(),
                               QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; URL=") + named +
                                   QStringLiteral("/denied.cgi\">")));
    // All three ways must reach the device and show its page, with no Authorization header on the
    // request.
    for (const char *target : {"/refresh.html", "/frames.html", "/redirect.html"}) {
        SCOPED_TRACE(target);
        browser.Clear();
        ASSERT_EQ(go(QString::fromLatin1(target)), 0);
        EXPECT_TRUE(shown().contains(QStringLiteral("Rebooting.")));
        EXPECT_EQ(device.requests().last().target, QByteArray("/reboot.cgi"));
        EXPECT_FALSE(device.requests().last().hasHeader("Authorization"));
    }
    browser.Clear();
    // The 401 makes the load fail with -1. The cause recorded in CHttp says the credentials were
    // withheld, so the failure is not reported as a plain refusal.
    EXPECT_EQ(go(QStringLiteral("/denied.html")), -1);
    EXPECT_FALSE(device.requests().last().hasHeader("Authorization"));
    EXPECT_EQ(CHttp::lastFailureCause(), CHttp::Cause::CredentialsNotSent);
}

// The user's own user name and password go on through a redirect and the links of the same origin,
// and to no other.
TEST_F(BrowserAsBrowsers, TheUsersPasswordStaysWithItsOrigin)
{
    LoopbackHttpServer other;
    serve("/other.html", page(QStringLiteral("O"), QStringLiteral("<p>Other.</p>")));
    other.on("/", HttpScript().header("Content-Type", "text/html").body("<p>Another host.</p>"));
    server.on("/cred.html", HttpScript::redirect(301, "/credok.html"));
    serve("/credok.html",
          page(QStringLiteral("In"), QStringLiteral("<p><a href=\"other.html\">Same host</a></p>"
                                                    "<p><a href=\"") +
                                         other.url(QStringLiteral("/")) + QStringLiteral("\">Another</a></p>")));
    // Basic authentication's header value: the base64 of 'name:password', here 'u:p'.
    const QByteArray basic = "Basic " + QByteArray("u:p").toBase64();
    // The credentials come from the address the user typed, so they are the user's own. No referer
    // page is passed.
    ASSERT_EQ(browser.Go(QStringLiteral("http://u:p@") + server.authority() + QStringLiteral("/cred.html"),
                         QStringLiteral("Article"), false, false),
              0);
    // The 301 to /credok.html is followed on the same origin, and the header goes again with that
    // request.
    EXPECT_EQ(server.requests().last().target, QByteArray("/credok.html"));
    EXPECT_EQ(server.requests().last().header("Authorization"), basic);
    const QStringList found = links();
    ASSERT_EQ(found.size(), 2);
    // found[0] is other.html on the same host, which still gets the header.
    ASSERT_EQ(browser.Go(found[0], QStringLiteral("Article"), false, false, browser.Get_URL()), 0);
    EXPECT_EQ(server.requests().last().header("Authorization"), basic);
    browser.back();
    // found[1] is on the other server's port, a different origin, so its request carries no
    // header.
    ASSERT_EQ(browser.Go(found[1], QStringLiteral("Article"), false, false, browser.Get_URL()), 0);
    EXPECT_FALSE(other.requests().last().hasHeader("Authorization"));
}

} // namespace
