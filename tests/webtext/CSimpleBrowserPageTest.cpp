/*
 * Checks how the browser turns one downloaded page into text and links. It covers meta refreshes
 * and frames, which it follows; inline frames, which it drops, links or inlines according to a
 * setting; feeds, which it announces; markup it skips; and local files a web page names. Each test
 * serves HTML on the loopback server, loads it with go, and inspects the recorded requests, the
 * depth, address and title, the shown text and the links. Refreshes and frames draw on one shared
 * follow limit, so chains and loops end after a fixed number of requests.
 */
#include "BrowserFixture.h"

#include <QElapsedTimer>

namespace {

using BrowserPage = BrowserTest;

// Builds a page that refreshes to target after three seconds. The tests expect the follow to
// happen within go itself.
QString refreshTo(const QString &target, const QString &text = QStringLiteral("Refreshing page."))
{
    return page(QStringLiteral("Moving"), QStringLiteral("<p>") + text + QStringLiteral("</p>"),
                QStringLiteral("<meta http-equiv=\"Refresh\" content=\"3; URL=") + target + QStringLiteral("\">"));
}

TEST_F(BrowserPage, AMetaRefreshIsFollowedAtOnce)
{
    // The address is HTML-escaped in the attribute. The request must carry a plain '&', so the
    // entity has to be decoded before the address is joined.
    serve("/old.html", refreshTo(QStringLiteral("new.html?a=1&amp;b=2")));
    serve("/new.html?a=1&b=2", page(QStringLiteral("New"), QStringLiteral("<p>The new page.</p>")));

    ASSERT_EQ(go(QStringLiteral("/old.html")), 0);
    EXPECT_EQ(requestedTargets(), (QList<QByteArray>{"/old.html", "/new.html?a=1&b=2"}));
    EXPECT_EQ(server.requests().last().header("Referer"), url(QStringLiteral("/old.html")).toUtf8());
    // This is the same depth a single page gives, so the refreshing page leaves no history entry
    // of its own.
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/new.html?a=1&b=2")));
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("New"));
    EXPECT_TRUE(shown().contains(QStringLiteral("The new page.")));
}

// The address in a refresh is read as browsers read it: quoted, with blanks around "=", or without
// "URL=" at all.
TEST_F(BrowserPage, ARefreshsAddressIsReadAsBrowsersReadIt)
{
    serve("/new.html", page(QStringLiteral("New"), QStringLiteral("<p>The new page.</p>")));
    // Each form must still lead to /new.html. The forms are: single or double quotes with blanks
    // around '=', an unclosed quote, a comma in place of the semicolon, an address with no 'URL='
    // at all, and stray text after a closing quote, which is dropped.
    const char *contents[] = {"0;URL='new.html'", "0; url = \"new.html\" ", "0;URL='new.html", "0, URL=new.html",
                              "0; new.html",      "5;URL='new.html'junk"};
    for (const char *content : contents) {
        SCOPED_TRACE(content);
        // Escaping keeps the quotes inside content intact within the attribute, so the browser
        // must undo it before reading the address.
        serve("/old.html", page(QStringLiteral("Moving"), QStringLiteral("<p>Refreshing page.</p>"),
                                QStringLiteral("<meta http-equiv=\"refresh\" content=\"") +
                                    QString::fromLatin1(content).toHtmlEscaped() + QStringLiteral("\">")));
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/old.html")), 0);
        EXPECT_EQ(server.requests().last().target, QByteArray("/new.html"));
        EXPECT_TRUE(shown().contains(QStringLiteral("The new page."))) << shown().toStdString();
    }
}

TEST_F(BrowserPage, ARefreshToItselfEndsAfterFiveAndIsAnnouncedOnce)
{
    serve("/loop.html", refreshTo(QStringLiteral("loop.html")));
    ASSERT_EQ(go(QStringLiteral("/loop.html")), 0);
    // Six requests: the page plus five refreshes of it, which is the follow limit. The notice is
    // spoken once for the whole chain, and the last copy's text stays shown.
    EXPECT_EQ(server.requests().size(), 6);
    EXPECT_EQ(spoken.size(), 1);
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("Refreshing page.")));
}

// Four frames: an empty src and a javascript one, which are neither fetched nor linked, then
// menu.html and the escaped 'main&amp;more.html'. The argument sets what follows the frames.
QString frameset(const QString &noframes = QStringLiteral("<noframes><p>Get a browser.</p></noframes>"))
{
    return QStringLiteral("<html><head><title>Frames</title></head><frameset cols=\"20%,80%\">"
                          "<frame src=\"\" name=\"blank\"><frame src=\"javascript:void(0)\" name=\"script\">"
                          "<frame src=\"menu.html\" name=\"menu\"><frame src=\"main&amp;more.html\" name=\"main\">") +
           noframes + QStringLiteral("</frameset></html>");
}

TEST_F(BrowserPage, FramesAreFollowedOrTurnedIntoLinks)
{
    serve("/fs.html", frameset());
    serve("/menu.html", page(QStringLiteral("Menu"), QStringLiteral("<p>The menu frame.</p>")));

    ASSERT_EQ(go(QStringLiteral("/fs.html")), 0);
    // Only the first usable frame, menu.html, is fetched. The page whose frameset named it becomes
    // its referer.
    EXPECT_EQ(requestedTargets(), (QList<QByteArray>{"/fs.html", "/menu.html"}));
    EXPECT_EQ(server.requests().last().header("Referer"), url(QStringLiteral("/fs.html")).toUtf8());
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/menu.html")));
    EXPECT_TRUE(shown().contains(QStringLiteral("The menu frame.")));

    // Setting 57 at '0' stops frames from being followed. Each usable frame becomes a link
    // instead, labelled by position and name; positions count the skipped frames too, so menu is
    // frame3 and main is frame4.
    settings[57] = QStringLiteral("0");
    browser.Clear();
    ASSERT_EQ(go(QStringLiteral("/fs.html")), 0);
    // The third request is the frameset alone; no frame is fetched.
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(links(), (QStringList{url(QStringLiteral("/menu.html")), url(QStringLiteral("/main&more.html"))}));
    EXPECT_TRUE(shown().contains(QStringLiteral("frame3:menu")));
    EXPECT_TRUE(shown().contains(QStringLiteral("frame4:main")));
    // The noframes text stays hidden even when the frames are turned into links.
    EXPECT_FALSE(shown().contains(QStringLiteral("Get a browser.")));

    // Without noframes, a noframe element is what goes.
    serve("/fs.html", frameset(QStringLiteral("<noframe><p>Old browsers.</p></noframe>")));
    browser.Clear();
    ASSERT_EQ(go(QStringLiteral("/fs.html")), 0);
    EXPECT_FALSE(shown().contains(QStringLiteral("Old browsers.")));
}

TEST_F(BrowserPage, RefreshesAndFramesShareTheFollowLimit)
{
    // r0 through r4 each refresh to the next one, making five refreshes, and r5 is a frameset.
    for (int i = 0; i < 5; ++i)
        serve(QStringLiteral("/r%1.html").arg(i).toUtf8(), refreshTo(QStringLiteral("r%1.html").arg(i + 1)));
    serve("/r5.html", frameset());
    serve("/menu.html", page(QStringLiteral("Menu"), QStringLiteral("<p>The menu frame.</p>")));

    ASSERT_EQ(go(QStringLiteral("/r0.html")), 0);
    // Six requests: r0 plus five refreshes use up the limit. So r5's menu frame is not fetched and
    // its frames are given as links, just as with frames turned off.
    EXPECT_EQ(server.requests().size(), 6);
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/r5.html")));
    EXPECT_EQ(links(), (QStringList{url(QStringLiteral("/menu.html")), url(QStringLiteral("/main&more.html"))}));
}

// Mode '0' drops inline frames. Mode '1' gives each one as a link labelled inline_frame with its
// number and name. Mode '2' fetches the page and inlines it in place. The javascript iframe yields
// nothing in any mode.
TEST_F(BrowserPage, InlineFramesFollowSetting58)
{
    const QString outer =
        page(QStringLiteral("Outer"), QStringLiteral("<p>Before.</p><iframe src=\"inner/ad.html\" name=\"ad\"></iframe>"
                                                     "<iframe src=\"javascript:x()\"></iframe><p>After.</p>"));
    serve("/dir/outer.html?x=1", outer);
    serve("/dir/inner/ad.html",
          page(QStringLiteral("Inner"), QStringLiteral("<p>Inner text.</p><a href=\"rel.html\">Relative</a>")));

    struct Case {
        const char *mode;
        QStringList links;
        bool inlined;
    };
    const QList<Case> cases = {
        {"0", {}, false},
        {"1", {url(QStringLiteral("/dir/inner/ad.html"))}, false},
        // The inlined page's links are read against the outer page.
        {"2", {url(QStringLiteral("/dir/rel.html"))}, true},
    };
    for (const Case &c : cases) {
        // The same outer page is loaded fresh under each mode.
        settings[58] = QString::fromLatin1(c.mode);
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/dir/outer.html?x=1")), 0) << c.mode;
        EXPECT_EQ(links(), c.links) << c.mode;
        EXPECT_EQ(shown().contains(QStringLiteral("Inner text.")), c.inlined) << c.mode;
        // Only mode '1' shows the label text; modes '0' and '2' show none.
        EXPECT_EQ(shown().contains(QStringLiteral("inline_frame1:ad")), QLatin1String(c.mode) == "1") << c.mode;
        EXPECT_TRUE(shown().contains(QStringLiteral("After.")));
        // The title stays the outer page's even when the inner page, with its own title, is
        // inlined.
        EXPECT_EQ(browser.Get_Title(), QStringLiteral("Outer"));
    }
    // The inline frame's page is asked for with the outer page as referer, as a frame is.
    EXPECT_EQ(server.requests().last().header("Referer"), url(QStringLiteral("/dir/outer.html?x=1")).toUtf8());
}

// Only alternate links of RSS or Atom type, with the type matched regardless of case and a
// non-empty href, become feed: links. The stylesheet and the feed with no address give nothing.
TEST_F(BrowserPage, EveryAnnouncedFeedGetsALine)
{
    const QString head = QStringLiteral(
        "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"News\" href=\"http://feeds.example/news.rss\">"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
        "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"No address\" href=\"\">"
        "<link rel=\"alternate\" type=\"Application/Atom+XML\" title=\"Atom\" href=\"http://feeds.example/atom.xml\">");
    serve("/feeds.html", page(QStringLiteral("Feeds"), QStringLiteral("<p>Body.</p>"), head));

    ASSERT_EQ(go(QStringLiteral("/feeds.html")), 0);
    EXPECT_EQ(links(), (QStringList{QStringLiteral("feed:http://feeds.example/news.rss"),
                                    QStringLiteral("feed:http://feeds.example/atom.xml")}));
    // The feed's line is its title followed by this marked text.
    EXPECT_TRUE(shown().contains(QStringLiteral("News■ここでリターンキーを押すと拡張モジュールに登録■")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Body.")));
}

// The first case has text in the head and after </body>, and only what lies between the body tags
// is read. Script and style contents are dropped there too.
TEST_F(BrowserPage, OnlyTheBodyIsReadWithoutScriptsStylesAndComments)
{
    struct Case {
        QString html;
        QStringList present;
        QStringList absent;
    };
    const QList<Case> cases = {
        {QStringLiteral("<html><head><title>T</title><p>Head text.</p></head><body><p>Body text.</p>"
                        "<script>var hidden = 1;</script><style>p { color: red }</style></body><p>Tail.</p></html>"),
         {QStringLiteral("Body text.")},
         {QStringLiteral("Head text."), QStringLiteral("hidden"), QStringLiteral("color"), QStringLiteral("Tail.")}},
        // Without an end tag the whole page is read, head included.
        {QStringLiteral("<html><head><title>T</title><p>Head text.</p></head><body><p>Body text.</p></html>"),
         {QStringLiteral("Head text."), QStringLiteral("Body text.")},
         {}},
        {QStringLiteral("<html><body><p>One <!-- gone --> two <!--> three <!-- unseen --> four.</p>"
                        "<p>Five <!-- never closed</p></body></html>"),
         // "<!-->" is a whole comment.
         {QStringLiteral("three"), QStringLiteral("four."), QStringLiteral("Five")},
         {QStringLiteral("gone"), QStringLiteral("unseen")}},
    };
    // The same path is served anew for each case, and Clear drops the previous page first.
    for (const Case &c : cases) {
        serve("/p.html", c.html);
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/p.html")), 0) << c.html.toStdString();
        for (const QString &text : c.present)
            EXPECT_TRUE(shown().contains(text)) << text.toStdString() << " in " << c.html.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(shown().contains(text)) << text.toStdString() << " in " << c.html.toStdString();
    }
}

// A file: address named by a web page is never loaded. The ways tried are: a refresh, a refresh
// that spells the scheme's first letter with a character reference, frames with a lower- or
// upper-case scheme, and an inline frame.
TEST_F(BrowserPage, APageFromTheWebCannotLoadALocalFile)
{
    folder.writeFile(QStringLiteral("secret.html"), "<html><body><p>Local secret.</p></body></html>");
    const QString local = QStringLiteral("file://") + folder.filePath(QStringLiteral("secret.html"));
    const QString upper = QStringLiteral("FILE://") + folder.filePath(QStringLiteral("secret.html"));
    serve("/refresh.html", refreshTo(local, QStringLiteral("Stays here.")));
    serve("/entity.html", refreshTo(QStringLiteral("&#102;ile://") + folder.filePath(QStringLiteral("secret.html")),
                                    QStringLiteral("Stays here.")));
    serve("/frames.html",
          QStringLiteral("<html><frameset><frame src=\"%1\" name=\"local\"><frame src=\"%2\"><frame src=\"web.html\">"
                         "</frameset></html>")
              .arg(local, upper));
    serve("/web.html", page(QStringLiteral("Web"), QStringLiteral("<p>Stays here.</p>")));
    serve("/iframe.html", page(QStringLiteral("I"),
                               QStringLiteral("<p>Stays here.</p><iframe src=\"%1\" name=\"x\"></iframe>").arg(local)));

    // Both modes that do anything with inline frames are tried: as a link and inlined.
    for (const QString mode : {"1", "2"}) {
        settings[58] = mode;
        for (const QString target : {"/refresh.html", "/entity.html", "/frames.html", "/iframe.html"}) {
            browser.Clear();
            ASSERT_EQ(go(target), 0) << target.toStdString();
            EXPECT_TRUE(shown().contains(QStringLiteral("Stays here."))) << target.toStdString();
            EXPECT_FALSE(shown().contains(QStringLiteral("Local secret."))) << target.toStdString();
            // The browser's address never moves to the local file, even though the page showed was
            // reached from a link to it.
            EXPECT_FALSE(browser.Get_URL().startsWith(QLatin1String("file:"))) << target.toStdString();
            // Not even a link is offered. In the frames case the local frames are skipped, and
            // web.html, the one web frame, is the one followed.
            EXPECT_EQ(links(), QStringList()) << target.toStdString();
        }
    }

    // A local page may lead to another local file.
    folder.writeFile(QStringLiteral("start.html"), refreshTo(QStringLiteral("secret.html")).toUtf8());
    browser.Clear();
    // Opened as a direct browse of a local file, the page's refresh to a file beside it is
    // followed.
    ASSERT_EQ(
        browser.Go(QStringLiteral("file://") + folder.filePath(QStringLiteral("start.html")), QString(), true, false),
        0);
    EXPECT_TRUE(shown().contains(QStringLiteral("Local secret.")));
}

} // namespace

namespace {

// The browser's searches over a page (its title, its body, whether it is HTML) and its passes
// over tags take one pass each, however the page is made: pages of hundreds of thousands of
// unclosed title and html tags, body tags and blanks are read in seconds, not hours.
TEST_F(BrowserPage, PagesOfEndlessTagsAreReadInBoundedTime)
{
    // Five shapes, each over a million characters: unclosed title tags, empty body pairs, ' /html'
    // pieces before a single '>', two million blanks, and unclosed meta, frame and link tags.
    const QString pages[] = {QStringLiteral("<p>x</p>") + QStringLiteral("<title ").repeated(200000),
                             QStringLiteral("<html><body>x") + QStringLiteral("<body></body>").repeated(200000),
                             QStringLiteral("<p>x") + QStringLiteral(" /html").repeated(200000) + QStringLiteral(">"),
                             QStringLiteral("<p>x") + QString(2000000, u' ') + QStringLiteral("</p>"),
                             QStringLiteral("<p>x") + QStringLiteral("<meta <frame <link ").repeated(100000)};
    for (const QString &html : pages) {
        serve("/p.html", html);
        browser.Clear();
        QElapsedTimer timer;
        timer.start();
        // The load only has to succeed; what text these pages give is not checked.
        EXPECT_GE(go(QStringLiteral("/p.html")), 0) << html.left(20).toStdString();
        // The timer covers the download and the reading together.
        EXPECT_LT(timer.elapsed(), 20000) << html.left(20).toStdString();
    }
}

// A page may not spell the program's own marks with character references: a link it writes so, in
// its text or its title, is read as its text, and leads nowhere by the text it shows.
TEST_F(BrowserPage, MarksSpelledWithReferencesStayThePagesText)
{
    // The title and body both write the marks as character references, in both decimal and
    // hexadecimal form.
    serve("/p.html", page(QStringLiteral("&#12296;T&#12296;http://t.example/&#12297;"),
                          QStringLiteral("<p>See &#12296;here&#x3008;http://evil.example/a&#x3009; now.</p>")));
    ASSERT_EQ(go(QStringLiteral("/p.html")), 0);
    // The body's address is still listed as a link. The title's address, spelled the same way,
    // gives none.
    EXPECT_EQ(links(), QStringList{QStringLiteral("http://evil.example/a")});
    // The shown text carries '＜' where the references stood, not the marks themselves.
    EXPECT_TRUE(shown().contains(QStringLiteral(u"＜here＜"))) << shown().toStdString();
}

} // namespace
