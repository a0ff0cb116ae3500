/*
 * Tests how the voice menu registers RSS/Atom feeds as param4 module files: how a file name is
 * made from an address, how a feed is downloaded and written, which addresses are refused, how
 * keys are held while downloading or reloading, and how feeds are taken from browser pages. Each
 * test serves feeds from the fixture's loopback server, calls begin() to start the menu, and moves
 * to the category list with toCategories(). It then drives Add, Reload or edit through queued
 * dialog answers. Results are checked through the spoken lines, the files under param, feedNames()
 * and the host's recorded calls such as Init_Tree.
 */
#include "FeedFixture.h"

#include "BrowsingFixture.h"
#include "core/GlobalState.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// Spoken outcomes: kRegistered once a file is written, kExists when a file of the derived name is
// already present, kFailed when an address is refused or what it returns is not a feed, and
// kNotWritten when writing the file fails.
const QString kRegistered = QStringLiteral("モジュールを登録しました");
const QString kExists = QStringLiteral("そのモジュールは既にあります");
const QString kFailed = QStringLiteral("RSS/Atomファイルのダウンロードに失敗しました");
const QString kNotWritten = QStringLiteral("モジュールを登録できませんでした");

class FeedRegistration : public FeedFixture
{
};

TEST_F(FeedRegistration, FileNamesAreSafeShortAndKeepWhatFits)
{
    begin();
    const struct {
        const char *url;
        const char *name;
    } cases[] = {
        {"http://news.example/news/index.rdf?cat=2", "ns_news.example_news_index.rdf_cat=2.param4"},
        {"http://news.example:8080/a.xml", "ns_news.example_8080_a.xml.param4"},
        {"http://news.example/a.xml#top", "ns_news.example_a.xml.param4"},
        {"http://news.example", "ns_news.example.param4"},
        {"http://h/a\\b*c\"d<e>f|g,h:i?j", "ns_h_a_b_c_d_e_f_g_h_i_j.param4"},
        {"http://h/a?b", "ns_h_a_b.param4"},
        {"http://h/a/b", "ns_h_a_b.param4"},
        {"http://h/a\tb\x01"
         "c\x7f",
         "ns_h_a_b_c_.param4"},
        {"http://h/ニュース/速報.xml", "ns_h_ニュース_速報.xml.param4"},
    };
    // The cases show that slashes, colons, '?', reserved characters and control characters become
    // '_', that a '#' fragment is dropped and that non-ASCII is kept. "/a?b" and "/a/b" therefore
    // give the same name, which the duplicate test below depends on.
    for (const auto &c : cases)
        EXPECT_EQ(vm().Make_ParamFileName(QString::fromUtf8(c.url)), QString::fromUtf8(c.name)) << c.url;

    // A name of exactly 200 bytes is kept; anything longer is cut and told apart by a hash.
    const QString fits = QStringLiteral("http://h/") + QString(200 - 12, u'a');
    EXPECT_EQ(vm().Make_ParamFileName(fits), QStringLiteral("ns_h_") + QString(188, u'a') + QStringLiteral(".param4"));
    // Three over-long bases: plain ASCII, 700 three-byte UTF-8 characters (2100 bytes), and ASCII
    // followed by four-byte emoji, so the cut can fall inside a multibyte character.
    for (const QString &base :
         {QStringLiteral("http://h/") + QString(2000, u'a'), QStringLiteral("http://h/") + QString(700, QChar(0x8A18)),
          QStringLiteral("http://h/") + QString(700, u'x') + QString::fromUtf8("😀😀")}) {
        const QString one = vm().Make_ParamFileName(base + QStringLiteral("1"));
        const QString two = vm().Make_ParamFileName(base + QStringLiteral("2"));
        EXPECT_LE(one.toUtf8().size(), 200);
        EXPECT_TRUE(one.startsWith(QStringLiteral("ns_h_")) && one.endsWith(QStringLiteral(".param4")))
            << one.toStdString();
        // The two addresses differ only in a character past the cut, so only the hash can tell the
        // names apart.
        EXPECT_NE(one, two);
        // A round trip through UTF-8 that gives the same string shows that the cut split no
        // character or surrogate pair.
        EXPECT_EQ(QString::fromUtf8(one.toUtf8()), one);
    }
}

TEST_F(FeedRegistration, ANewFeedBecomesACategoryAndIsNeverWrittenTwice)
{
    serveFeed("/morning.xml", "朝の便");
    serveFeed("/plain.xml", "見出しだけ", false);
    begin();
    const qint16 feeds = feedSource();
    ASSERT_GT(feeds, 0);
    toCategories(feeds);
    // No feed file exists yet, so the feed source starts with no categories.
    ASSERT_TRUE(vm().Get_ItemNum() == 0);

    const QString morning = server.url(QStringLiteral("/morning.xml"));
    EXPECT_EQ(add(morning), QStringList{kRegistered});
    EXPECT_EQ(scripted.calls.first(),
              QStringLiteral("LineEditDlg RSS登録ダイアログ|RSSやAtomファイルのあるURLを入力してください|"));
    const QString name = vm().Make_ParamFileName(morning);
    const QByteArray written = data.readFile(QStringLiteral("param/") + name);
    // The module file uses CRLF line endings, and its source name is the channel title with
    // "(RSS2.0)" appended.
    EXPECT_EQ(QString::fromUtf8(written), QStringLiteral("# 朝の便(RSS2.0) param4 module ver.0.01\r\n"
                                                         "# made by tolvane.exe\r\n\r\n[NewsSource]\r\n"
                                                         "SourceName=朝の便(RSS2.0)\r\nRSS=%1\r\n")
                                              .arg(morning));
    EXPECT_EQ(feedNames(), QStringList{"朝の便(RSS2.0)"});
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    // After registering, the cursor stays in category list 64, on the new feed.
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));

    // A first item without content has its page read instead.
    EXPECT_EQ(add(server.url(QStringLiteral("/plain.xml"))), QStringList{kRegistered});
    // The plain feed's first item has no content, so its file also carries WebPage=1.
    EXPECT_TRUE(data.readFile(QStringLiteral("param/") + vm().Make_ParamFileName(server.url("/plain.xml")))
                    .contains("\r\nWebPage=1\r\n"));
    EXPECT_EQ(vm().Get_Item(vm().Get_Index()), QStringLiteral("見出しだけ(RSS2.0)"));

    // The same feed again, though it now calls itself otherwise, and an address that only differs in
    // a replaced character: refused, the file as first written, nothing reloaded.
    serveFeed("/morning.xml", "改名した便");
    // "/morning.xml/x" and "/morning.xml?x" derive the same file name, so only the first can be
    // registered.
    server.on("/morning.xml/x", HttpScript().body(rss("別の便")));
    server.on("/morning.xml?x", HttpScript().body(rss("別の便")));
    host.calls.clear();
    // The renamed channel is still refused, so a duplicate is found by file name and not by title.
    EXPECT_EQ(add(morning), QStringList{kExists});
    EXPECT_EQ(add(server.url(QStringLiteral("/morning.xml/x"))), QStringList{kRegistered});
    EXPECT_EQ(add(server.url(QStringLiteral("/morning.xml?x"))), QStringList{kExists});
    EXPECT_EQ(data.readFile(QStringLiteral("param/") + name), written);
    // The files are morning, plain and "/morning.xml/x".
    EXPECT_EQ(paramFiles().size(), 3);

    // Esc, or nothing typed: nothing happens.
    for (const QString &answer : {ScriptedDialogs::Cancel, QStringLiteral("   ")})
        EXPECT_EQ(add(answer), QStringList{"キャンセルしました"});
    // Global dialog state is left empty afterwards.
    EXPECT_TRUE(GlobalState::instance().DlgResult.isEmpty());
}

TEST_F(FeedRegistration, WhatCannotBeRegisteredIsSaidAndChangesNothing)
{
    serveFeed("/good.xml", "良い便");
    server.on("/page.html",
              HttpScript().header("Content-Type", "text/html").body("<html><body>ただのページ</body></html>"));
    // 4096 fixed bytes that are not a feed, served as "/noise.xml".
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    server.on("/noise.xml", HttpScript().body(noise));
    // A hand-written file under a name unlike the derived one. It points at "/good.xml" and is the
    // single feed in `before`.
    data.writeFile(
        QStringLiteral("param/ns_kept.param4"),
        QStringLiteral("[NewsSource]\r\nSourceName=既存\r\nRSS=%1\r\n").arg(server.url("/good.xml")).toUtf8());
    begin();
    toCategories(feedSource());
    const QStringList before = feedNames();
    ASSERT_EQ(before.size(), 1);

    // A file of the name that cannot even be read still counts as there.
    serveFeed("/locked.xml", "鍵の便");
    // The file for "/locked.xml" is created under its derived name and then stripped of every
    // permission.
    const QString locked = data.filePath(QStringLiteral("param/") + vm().Make_ParamFileName(server.url("/locked.xml")));
    data.writeFile(QStringLiteral("param/") + QFileInfo(locked).fileName(), "秘密");
    QFile::setPermissions(locked, QFileDevice::Permissions());

    const struct {
        QString address;
        QString said;
        bool fetched;
    } cases[] = {
        {server.url("/missing.xml"), kFailed, true},
        {server.url("/page.html"), kFailed, true},
        {server.url("/noise.xml"), kFailed, true},
        {server.url("/good .xml"), kFailed, false},
        {server.url("/good.xml\x01"), kFailed, false},
        {server.url("/good.xml") + QStringLiteral("\u3000x"), kFailed, false},
        {server.url("/good.xml?") + QString(10000, u'a'), kFailed, false},
        {QStringLiteral("javascript:alert(1)"), kFailed, false},
        {QStringLiteral("gopher://127.0.0.1/good.xml"), kFailed, false},
        {server.url("/locked.xml"), kExists, true},
    };
    // Each case must leave the categories, the reload state and the key lock as they were.
    // `fetched` records whether the address got as far as a request. Blank and control characters,
    // an over-long address and schemes other than http are refused before any request is made.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.left(80).toStdString());
        const qsizetype requests = server.requests().size();
        host.calls.clear();
        EXPECT_EQ(add(c.address), QStringList{c.said});
        // "/locked.xml" is downloaded before the taken name is found, so the download comes before
        // the existence check.
        EXPECT_EQ(server.requests().size() > requests, c.fetched);
        EXPECT_FALSE(host.calls.contains(QStringLiteral("Init_Tree")));
        EXPECT_EQ(feedNames(), before);
        // Keys are released after every failure.
        EXPECT_FALSE(vm().IsMenuFixed());
    }
    // Permissions are restored so the test can read the file back, which shows it was left
    // untouched.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(data.readFile(QStringLiteral("param/") + QFileInfo(locked).fileName()), QByteArray("秘密"));
    // The two files are the hand-written one and the locked one.
    EXPECT_EQ(paramFiles().size(), 2);

    // A feed file that cannot be written (a full disk): said, no file left behind, nothing reloaded.
    const QString param = data.filePath(QStringLiteral("param"));
    host.calls.clear();
    TextFile::failWritesForTesting(true);
    // "/good.xml" is new by name, because the kept file's name differs, so the write is attempted
    // and forced to fail.
    EXPECT_EQ(add(server.url("/good.xml")), QStringList{kNotWritten});
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(paramFiles().size(), 2);
    // Counting hidden files too shows that no partial or temporary file was left in param.
    EXPECT_EQ(QDir(param).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("Init_Tree")));
    EXPECT_EQ(feedNames(), before);
}

TEST_F(FeedRegistration, KeysWaitWhileTheFeedDownloads)
{
    // The reply's headers are delayed by 300 ms.
    server.on("/slow.xml", HttpScript().delayHead(300).body(rss("遅い便")));
    begin();
    toCategories(feedSource());
    bool busyMeanwhile = false;
    // The timer fires at 50 ms only if Add_RssModule keeps the event loop running while it waits.
    // It records whether keys were held at that moment.
    QTimer::singleShot(50, [&] { busyMeanwhile = vm().IsMenuFixed(); });
    // Add_RssModule returns the registered source name.
    EXPECT_EQ(vm().Add_RssModule(server.url("/slow.xml")), QStringLiteral("遅い便(RSS2.0)"));
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(vm().IsMenuFixed());
    // The outcome is left for the caller to say.
    EXPECT_EQ(VoiceMenuProbe::text(vm()), kRegistered);
    EXPECT_TRUE(spoken().isEmpty());
}

TEST_F(FeedRegistration, TheFeedListReloadsAndOpensAFeedsSettings)
{
    serveFeed("/a.xml", "一の便");
    // Writes a module file by hand with the given name and title. Every such file points at
    // "/a.xml".
    const auto feedFile = [&](const char *name, const char *title) {
        data.writeFile(QStringLiteral("param/ns_%1.param4").arg(QLatin1String(name)),
                       QStringLiteral("[NewsSource]\r\nSourceName=%1\r\nRSS=%2\r\n")
                           .arg(QString::fromUtf8(title), server.url("/a.xml"))
                           .toUtf8());
    };
    feedFile("a", "一の便");
    begin();
    toCategories(feedSource());
    ASSERT_EQ(vm().Get_ItemNum(), 1);

    // Sources are numbered afresh on every reload: no key may act meanwhile, whatever starts it.
    QList<bool> busyReloads;
    // Records the key lock at each reload. Reload, a stored edit and an add each reload once,
    // giving three entries.
    host.onInitTree = [&] { busyReloads << vm().IsMenuFixed(); };

    // A feed file put in by hand appears on R.
    feedFile("b", "二の便");
    QList<bool> busy;
    // The lone yield during Reload must happen with keys held.
    host.onYield = [&] { busy << vm().IsMenuFixed(); };
    host.calls.clear();
    EXPECT_EQ(said([&] { vm().Reload(); }), QStringList{"リロードします"});
    EXPECT_EQ(vm().Get_ItemNum(), 2);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));
    EXPECT_EQ(busy, QList<bool>{true});

    // E: the settings of the feed under the cursor; stored, the sources are reloaded.
    EXPECT_EQ(said([&] { vm().edit(); }), QStringList());
    vm().Select_(2, true, true, false);
    // The category path of the cursor's feed is the file that RssConfigDlg is opened on.
    const QString path = vm().m_news_s->Get_CategoryPath(feedSource(), 2);
    ASSERT_TRUE(path.endsWith(QStringLiteral(".param4")));
    scripted.rssConfigAnswers << QStringLiteral("OK");
    host.calls.clear();
    // A stored answer reports success and reloads, and the cursor stays on the second feed.
    EXPECT_EQ(said([&] { vm().edit(); }), QStringList{"登録しました"});
    EXPECT_EQ(scripted.calls.last(), QStringLiteral("RssConfigDlg ") + path);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_EQ(vm().Get_Index(), 2);
    EXPECT_TRUE(GlobalState::instance().DlgResult.isEmpty());
    host.calls.clear();
    // No answer is queued this time, and the test expects that to count as a cancel with no
    // reload.
    EXPECT_EQ(said([&] { vm().edit(); }), QStringList{"キャンセルしました"});
    EXPECT_FALSE(host.calls.contains(QStringLiteral("Init_Tree")));
    serveFeed("/c.xml", "三の便");
    EXPECT_EQ(add(server.url("/c.xml")), QStringList{"モジュールを登録しました"});
    EXPECT_EQ(busyReloads, (QList<bool>{true, true, true}));
    EXPECT_FALSE(vm().IsMenuFixed());
}

// Feed lines of pages: a page on the web may offer web feeds only, a page of this computer also a
// feed file beside it.
class FeedLines : public BrowsingFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
        BrowsingFixture::SetUp();
    }
    // Builds an HTML page whose alternate link offers `feed`. The browser shows such a link as a
    // feed line.
    static QByteArray pageOffering(const QString &feed)
    {
        return ("<html><head><title>案内</title><link rel=\"alternate\" type=\"application/rss+xml\" title=\"便り\" "
                "href=\"" +
                feed + "\"></head><body><p>案内のページです。</p></body></html>")
            .toUtf8();
    }
    // Opens `page` in the built-in browser and presses Enter on its feed line.
    QStringList enterFeedLine(const QString &page)
    {
        vm().Go_URL(page, QString(), true);
        // 66 is the menu number expected while a page is open in the browser.
        EXPECT_EQ(vm().Get_MenuNo(), 66);
        const qint32 line = lineWith(QStringLiteral("■ここでリターンキーを押すと拡張モジュールに登録■"));
        EXPECT_GT(line, 0);
        const QStringList heard = enterOn(line);
        // Going back to the main menu and clearing the browser history makes each call start from
        // a fresh state.
        vm().GoMain();
        clearBrowser();
        return heard;
    }
    void clearBrowser()
    {
        while (vm().IsBrowser())
            vm().GoBack();
    }
    // Returns the categories of the last "tarn4" source, or an empty list when there is none.
    QStringList feeds() const
    {
        QStringList names;
        for (qint16 i = 1; i <= menu->m_news_s->Get_Num(); ++i) {
            if (menu->m_news_s->Get_ModuleName(i) == QLatin1String("tarn4"))
                names = menu->m_news_s->Get_CategoryNames(i);
        }
        return names;
    }
};

TEST_F(FeedLines, AFeedFileIsTakenOnlyFromAPageOfThisComputer)
{
    data.writeFile(QStringLiteral("pages/feed.xml"), FeedFixture::rss("手元の便"));
    // A file: URL to a feed in the test's data directory.
    const QString feedFile = QUrl::fromLocalFile(data.filePath(QStringLiteral("pages/feed.xml"))).toString();
    server.on("/remote.html",
              HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(pageOffering(feedFile)));
    server.on(
        "/webfeed.html",
        HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(pageOffering(server.url("/feed.xml"))));
    server.on("/feed.xml", HttpScript().body(FeedFixture::rss("ウェブの便")));
    data.writeFile(QStringLiteral("pages/local.html"), pageOffering(feedFile));

    // A web page offering a local feed file is refused, and nothing is registered.
    EXPECT_EQ(enterFeedLine(server.url("/remote.html")), QStringList{"このアドレスは開けません"});
    EXPECT_TRUE(feeds().isEmpty());
    // An address the client reads as none it asks for is refused in the same words.
    server.on("/portless.html", HttpScript()
                                    .header("Content-Type", "text/html; charset=UTF-8")
                                    .body(pageOffering(QStringLiteral("http://127.0.0.1:0/feed.xml"))));
    // The port 0 address is refused in the same words as the file: URL.
    EXPECT_EQ(enterFeedLine(server.url("/portless.html")), QStringList{"このアドレスは開けません"});
    EXPECT_EQ(enterFeedLine(server.url("/webfeed.html")), QStringList{kRegistered});
    EXPECT_EQ(feeds(), QStringList{"ウェブの便(RSS2.0)"});
    // A local page may offer a local feed file, which becomes the second feed.
    EXPECT_EQ(enterFeedLine(QUrl::fromLocalFile(data.filePath(QStringLiteral("pages/local.html"))).toString()),
              QStringList{kRegistered});
    EXPECT_EQ(feeds().size(), 2);
    EXPECT_TRUE(feeds().contains(QStringLiteral("手元の便(RSS2.0)")));
}

} // namespace
