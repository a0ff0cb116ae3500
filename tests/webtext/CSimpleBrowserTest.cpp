/*
 * Checks the browser's history and navigation around an article. It covers following links, coming
 * back to the article at the place the user left it, anchor jumps, reloads, failed downloads,
 * BackTop, calls made while a page loads, cancelling, page titles, and judging text addresses by
 * their shape. Tests may first open the fixture's article with readArticle. They then serve pages,
 * drive browser and model, and check depth, title, URL, shown text, model index and the server's
 * requests. Depth 1 is the entry a browse starts from, and each page loaded adds one.
 */
#include "BrowserFixture.h"

#include "platform/DownloadCancel.h"

#include <QTimer>

#include <functional>

namespace {

using Browser = BrowserTest;

// The single notice expected per load, as the speaker hook records it, compared whole with its two
// numeric fields.
const QString kLoading = QStringLiteral("読み込み中です|0|0");

TEST_F(Browser, FollowsLinksAndComesBackToTheArticleWhereTheUserLeftIt)
{
    readArticle();
    serve("/a.html?from=top", page(QStringLiteral("Page A"), QStringLiteral("<p>Alpha one.</p><p>Alpha two.</p>"
                                                                            "<p>Alpha three.</p>")));
    serve("/b.html", page(QStringLiteral("Page B"), QStringLiteral("<p>Beta.</p>")));

    ASSERT_EQ(go(QStringLiteral("/a.html?from=top")), 0);
    EXPECT_EQ(spoken, QStringList{kLoading});
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page A"));
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/a.html?from=top")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Alpha two.")));
    EXPECT_FALSE(browser.IsDirect());
    // The place in Page A that going back must restore.
    model.Set_Index(2);

    ASSERT_EQ(follow(QStringLiteral("/b.html")), 0);
    EXPECT_EQ(browser.Get_Depth(), 3);
    EXPECT_TRUE(shown().contains(QStringLiteral("Beta.")));

    // back returns the new depth. Page A comes back from history at index 2, with no download.
    EXPECT_EQ(browser.back(), 2);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Page A"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Alpha two.")));
    EXPECT_EQ(model.Get_Index(), 2);

    // Going back past the first page returns 0 and shows the article again, with the model at
    // index 3.
    EXPECT_EQ(browser.back(), 0);
    EXPECT_EQ(browser.Get_Depth(), 0);
    EXPECT_EQ(browser.Get_Title(), QString());
    EXPECT_EQ(browser.Get_URL(), QString());
    EXPECT_TRUE(shown().contains(QStringLiteral("Third.")));
    EXPECT_EQ(model.Get_Index(), 3);
    // Only a.html and b.html were downloaded; both steps back came from history.
    EXPECT_EQ(server.requests().size(), 2);
}

// The referer is the page that asks, as browsers send it: the page that holds a link, a refresh or
// a frame, and none for an address that comes from no page, whatever was browsed before.
TEST_F(Browser, SendsAsRefererThePageThatAsks)
{
    serve("/a.html?q=1", page(QStringLiteral("A"), QStringLiteral("<p>Alpha.</p>")));
    serve("/x.html", page(QStringLiteral("X"), QStringLiteral("<p>Ex.</p>")));
    serve("/old.html", page(QStringLiteral("Moving"), QStringLiteral("<p>Moving.</p>"),
                            QStringLiteral("<meta http-equiv=\"Refresh\" content=\"0; URL=x.html\">")));
    serve("/fs.html", QStringLiteral("<html><frameset><frame src=\"x.html\"></frameset></html>"));
    const QString first = url(QStringLiteral("/a.html?q=1"));
    struct Case {
        const char *what;
        std::function<void()> act; // after the first page, opened as typed
        QString referer;           // of the last request; "" for none
    };
    // In the reload cases the comma operator runs the load first and then Reload. The reload must
    // send the referer the page was first asked with, which is none for a typed page.
    const Case cases[] = {
        {"a typed address after a browse", [&] { go(QStringLiteral("/x.html")); }, ""},
        {"a link, the page that holds it with its query", [&] { follow(QStringLiteral("/x.html")); }, first},
        {"a refresh after a browse, the refreshing page", [&] { follow(QStringLiteral("/old.html")); },
         url(QStringLiteral("/old.html"))},
        {"a frame after a browse, the frameset", [&] { follow(QStringLiteral("/fs.html")); },
         url(QStringLiteral("/fs.html"))},
        {"a reload of a typed page", [&] { go(QStringLiteral("/x.html")), browser.Reload(); }, ""},
        {"a reload of a linked page, as it was asked for", [&] { follow(QStringLiteral("/x.html")), browser.Reload(); },
         first},
        {"a reload of a refreshed page, the refreshing page",
         [&] { follow(QStringLiteral("/old.html")), browser.Reload(); }, url(QStringLiteral("/old.html"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/a.html?q=1")), 0);
        // The first page is typed, so it goes with no referer, whatever the previous case browsed.
        EXPECT_FALSE(server.requests().last().hasHeader("Referer"));
        c.act();
        EXPECT_EQ(server.requests().last().target, QByteArray("/x.html"));
        EXPECT_EQ(server.requests().last().header("Referer"), c.referer.toUtf8());
    }
}

TEST_F(Browser, AnAnchorOfTheSamePageJumpsWithoutADownload)
{
    QString body;
    for (int i = 1; i <= 6; ++i)
        body += QStringLiteral("<p>Paragraph %1.</p>").arg(i);
    body += QStringLiteral("<a name=\"later\">Later part</a><p>After the anchor.</p>");
    serve("/long.html", page(QStringLiteral("Long"), body));

    ASSERT_EQ(go(QStringLiteral("/long.html")), 0);
    model.Set_Index(3);
    // The same address with a fragment makes no request, and depth rises from 2 to 3. The model
    // moves to just before the anchor's line, so the next line read is the anchor's text.
    ASSERT_EQ(go(QStringLiteral("/long.html#later")), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(spoken, QStringList{kLoading});
    EXPECT_EQ(browser.Get_Depth(), 3);
    EXPECT_TRUE(browser.IsInPage());
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Long"));
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/long.html#later")));
    qint32 next = model.Get_Index() + 1;
    EXPECT_EQ(model.Get_OrgMessage(next).trimmed(), QStringLiteral("Later part"));

    // A missing anchor keeps the place and says so through the flag.
    model.Set_Index(1);
    // The missing anchor still adds a history entry: the next back returns 3, so depth had reached
    // 4.
    ASSERT_EQ(go(QStringLiteral("/long.html#nowhere")), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(browser.IsInPage());
    EXPECT_EQ(model.Get_Index(), 1);

    EXPECT_EQ(browser.back(), 3);
    EXPECT_EQ(browser.back(), 2);
    EXPECT_FALSE(browser.IsInPage());
    // Back to the page itself restores index 3, the place set before the first jump.
    EXPECT_EQ(model.Get_Index(), 3);
}

TEST_F(Browser, ReloadKeepsThePlaceAndTheHistory)
{
    // With nothing loaded, Reload fails with -1.
    EXPECT_EQ(browser.Reload(), -1);
    serve("/a.html", page(QStringLiteral("Before"), QStringLiteral("<p>One.</p><p>Two.</p><p>Three.</p>")));
    ASSERT_EQ(go(QStringLiteral("/a.html")), 0);
    model.Set_Index(2);
    // The server now returns the page with no title and with changed text.
    serve("/a.html", QStringLiteral("<html><body><p>One.</p><p>Two again.</p><p>Three.</p></body></html>"));

    ASSERT_EQ(browser.Reload(), 0);
    EXPECT_EQ(server.requests().size(), 2);
    // The page was typed, so the reload sends no referer.
    EXPECT_FALSE(server.requests().last().hasHeader("Referer"));
    EXPECT_EQ(spoken.size(), 1);
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("Two again.")));
    // The model index survives the reload although the content changed.
    EXPECT_EQ(model.Get_Index(), 2);
    // No title on the page now: the one it had stays.
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Before"));
}

TEST_F(Browser, AFailedDownloadChangesNothing)
{
    readArticle();
    // A loopback port nothing listens on, so the connection fails.
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/a.html").arg(LoopbackHttpServer::unusedPort());
    EXPECT_EQ(browser.Go(nowhere, QStringLiteral("Article"), false, false), -1);
    // Entry 1 is there until the owner goes back.
    EXPECT_EQ(browser.Get_Depth(), 1);
    EXPECT_EQ(browser.Get_Title(), QStringLiteral("Article"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Third.")));

    serve("/a.html", page(QStringLiteral("A"), QStringLiteral("<p>Alpha.</p>")));
    ASSERT_EQ(go(QStringLiteral("/a.html")), 0);
    // A failed load on top of a page leaves its depth and text as they were.
    EXPECT_EQ(browser.Go(nowhere, QString(), false, false), -1);
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("Alpha.")));
    // Back from depth 2 lands straight on the article at 0, so the failed attempt added no entry.
    EXPECT_EQ(browser.back(), 0);
    EXPECT_EQ(model.Get_Index(), 3);
}

TEST_F(Browser, BackTopStopsOnTheFirstPageOrEndsADirectBrowse)
{
    for (const QByteArray name : {"/1.html", "/2.html", "/3.html", "/4.html"})
        serve(name, page(QString::fromLatin1(name), QStringLiteral("<p>Page %1</p>").arg(QString::fromLatin1(name))));

    readArticle();
    for (const QString name : {"/1.html", "/2.html", "/3.html", "/4.html"})
        ASSERT_EQ(go(name), 0);
    ASSERT_EQ(browser.Get_Depth(), 5);
    // From depth 5, four pages above the article, BackTop stops at the first page, depth 2.
    browser.BackTop();
    EXPECT_EQ(browser.Get_Depth(), 2);
    EXPECT_EQ(browser.Get_URL(), url(QStringLiteral("/1.html")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Page /1.html")));

    browser.Clear();
    // A third argument of true opens a direct browse, with no article beneath it.
    ASSERT_EQ(browser.Go(url(QStringLiteral("/1.html")), QString(), true, false), 0);
    ASSERT_EQ(go(QStringLiteral("/2.html")), 0);
    EXPECT_TRUE(browser.IsDirect());
    EXPECT_EQ(browser.back(), 2);
    // In a direct browse BackTop ends the browse at depth 0, and the last page's text stays shown.
    browser.BackTop();
    EXPECT_EQ(browser.Get_Depth(), 0);
    // Going back out of a direct browse has no article to show again.
    EXPECT_TRUE(shown().contains(QStringLiteral("Page /1.html")));
}

TEST_F(Browser, NothingMovesWhileAPageLoads)
{
    readArticle();
    serve("/a.html", page(QStringLiteral("A"), QStringLiteral("<p>Alpha.</p>")));
    serve("/b.html", page(QStringLiteral("B"), QStringLiteral("<p>Beta.</p>")));
    ASSERT_EQ(go(QStringLiteral("/a.html")), 0);
    // Keys and timers run while the notice is spoken and the page downloads.
    QList<qint32> answers;
    // The speaker hook runs during the load, and every call made from it is refused. back answers
    // with the current depth, 2, without moving; Go and Reload answer -1; BackTop and Clear change
    // nothing.
    WebTextHooks::setSpeaker([&](const QString &, bool, qint16) {
        answers.append(browser.back());
        browser.BackTop();
        browser.Clear();
        answers.append(browser.Go(url(QStringLiteral("/a.html")), QString(), false, false));
        answers.append(browser.Reload());
    });
    ASSERT_EQ(go(QStringLiteral("/b.html")), 0);
    EXPECT_EQ(answers, (QList<qint32>{2, -1, -1}));
    // b.html still lands on top at depth 3, showing that the calls inside the hook changed
    // nothing.
    EXPECT_EQ(browser.Get_Depth(), 3);
    EXPECT_EQ(browser.back(), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("Alpha.")));
}

// Esc once the page has come, while it is still being prepared, gives it up as a stopped download
// is given up: the page is not shown as read.
TEST_F(Browser, EscAfterTheDownloadStopsThePage)
{
    readArticle();
    serve("/a.html", page(QStringLiteral("A"), QStringLiteral("<script>x</script><p>Alpha.</p>")));
    QTimer watch;
    bool pressed = false;
    // Runs from the event loop on each pass. Once a request has arrived and the download is over,
    // it asks for cancellation a single time, while the page is still being prepared.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pressed && !server.requests().isEmpty() && !http.IsDownloading()) {
            pressed = true;
            DownloadCancel::request();
        }
    });
    watch.start(0);
    // Cancelling after the download still fails the load with -1.
    EXPECT_EQ(go(QStringLiteral("/a.html")), -1);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(shown().contains(QStringLiteral("Alpha.")));
}

// A missing, empty or non-HTML title gets this fixed text. A real title has its entity decoded and
// its blanks, tabs and line breaks trimmed, whatever the tag's case and attributes.
TEST_F(Browser, TitlesAreTakenFromThePage)
{
    struct Case {
        QString html;
        QString title;
    };
    const QList<Case> cases = {
        {QStringLiteral("<html><head></head><body><p>No title.</p></body></html>"), QStringLiteral("タイトル無し")},
        {QStringLiteral("<html><head><title></title></head><body><p>Empty.</p></body></html>"),
         QStringLiteral("タイトル無し")},
        {QStringLiteral("<html><head><TITLE lang=\"ja\">\r\n  Fish &amp; Chips\t</TITLE></head><body>x</body></html>"),
         QStringLiteral("Fish & Chips")},
        {QStringLiteral("Plain text with no markup at all."), QStringLiteral("タイトル無し")},
    };
    for (const Case &c : cases) {
        serve("/t.html", c.html);
        browser.Clear();
        ASSERT_EQ(go(QStringLiteral("/t.html")), 0) << c.html.toStdString();
        EXPECT_EQ(browser.Get_Title(), c.title) << c.html.toStdString();
    }
}

// What the table shows: a query or fragment makes x.mp3 text, while list.pls with a query stays
// non-text. A trailing slash, no extension, .HTML and .rdf all count as text; plain .mp3 and
// .tar.gz do not.
TEST_F(Browser, IsTextContentsByTheShapeOfTheUrl)
{
    struct Case {
        const char *url;
        bool text;
    };
    const Case cases[] = {
        {"http://a.example/x.mp3?id=1", true},      {"http://a.example/list.pls?id=1", false},
        {"http://a.example/x.mp3#top", true},       {"http://a.example/music/", true},
        {"http://a.example/music/track", true},     {"http://a.example/news.HTML", true},
        {"http://a.example/feed.rdf", true},        {"http://a.example/song.mp3", false},
        {"http://a.example/archive.tar.gz", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(browser.IsTextContents(QString::fromLatin1(c.url)), c.text) << c.url;

    // Setting 52 holds the extensions taken as text. Emptied, news.html stops counting while a
    // directory address still does. Set to 'mp3,ogg', an upper-case .MP3 counts as text.
    settings[52] = QString();
    EXPECT_FALSE(browser.IsTextContents(QStringLiteral("http://a.example/news.html")));
    EXPECT_TRUE(browser.IsTextContents(QStringLiteral("http://a.example/news/")));
    settings[52] = QStringLiteral("mp3,ogg");
    EXPECT_TRUE(browser.IsTextContents(QStringLiteral("http://a.example/song.MP3")));
}

} // namespace
