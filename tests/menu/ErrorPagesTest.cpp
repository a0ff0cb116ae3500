/*
 * Checks how each download path of the program fails against a LoopbackHttpServer. ErrorPages
 * copies the built source plug-ins beside the program, points the maker site and the search host
 * at the server, and answers dialogs from a script. It also writes source definitions (feed, site,
 * category-list and inline-article rules, and a page bookmark) whose failing addresses lie under
 * /bad/. Each case starts the menu fresh, walks with the to* helpers to where a step begins,
 * switches pages to a failing answer, and runs the step inside said(). It then checks the last
 * words, the menu it stays on, and that nothing was stored. withEscWhen presses Esc through
 * KeyDispatch once a condition holds, with a watchdog that cancels the download if Esc did not.
 */
#include "MenuFixture.h"

#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "frame/KeyDispatch.h"
#include "platform/DownloadCancel.h"
#include "plugins/kit/MakerSite.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "support/LoopbackHttpServer.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimer>

#include <functional>

namespace {

// Each failure sentence is compared with the last thing the failing step said; the proxy or
// certificate cause is appended to it in the tests that expect one.
const QString kLoadFailed = QStringLiteral("WEBデータの読み込みに失敗しました");
const QString kFeedFailed = QStringLiteral("RSS/Atomファイルのダウンロードに失敗しました");
const QString kListFailed = QStringLiteral("記事リストのダウンロードに失敗しました");
const QString kCategoriesFailed = QStringLiteral("カテゴリリストのダウンロードに失敗しました");
const QString kArticleFailed = QStringLiteral("記事本文の解析に失敗しました");
// Said while a category list is awaited, and only when the list does not come at once.
const QString kCategoriesLoading = QStringLiteral("カテゴリリストをダウンロード中です");
const QString kHeadlineMenu = QStringLiteral("記事一覧メニューです");
// Far longer than a stopped download may take to be answered, far shorter than the time-outs.
constexpr int kWatchdogMs = 3000;

// Every source as built and the browser, each pointed at a loopback site whose pages under /bad/
// answer an error status (or nothing at all): whatever asks for such a page hears its own failure
// and stays where it was, and nothing of the error page is read.
class ErrorPages : public MenuFixture
{
protected:
    void SetUp() override
    {
        // The built source plug-ins are copied next to the program under their library names, and
        // the test stops if any copy fails.
        for (const auto &[built, name] : {std::pair{TOLVANE_NS_TARN, "ns_tarn.so"},
                                          {TOLVANE_NS_TARN2, "ns_tarn2.so"},
                                          {TOLVANE_NS_TARN3, "ns_tarn3.so"},
                                          {TOLVANE_NS_TARN4, "ns_tarn4.so"},
                                          {TOLVANE_NS_WICK, "ns_wick.so"}})
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), program.filePath(QString::fromUtf8(name))));
        // The announcements source reads from this base, so its update file lies under /bad/ as
        // well.
        MakerSite::setBaseAddress(server.url(QStringLiteral("/bad/wick/")));
        // The web search asks this server.
        services.searchHost = server.authority();
        // Dialogs answer from scripted.lineEditAnswers, which the tests fill with typed addresses
        // and search words.
        menuDialogs = &scripted;
        // No look for announcements at start: the announcements' list is first made by the user's Enter.
        setting(36, QStringLiteral("0"));

        // A good page whose feed link and ordinary link both point under /bad/.
        page("/page.html", "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"壊れた便\" "
                           "href=\"/bad/newfeed.xml\"><p>良いページです。</p><p><a href=\"/bad/link.html\">先</a></p>");
        page("/reload.html", "<p>読み直すページです。</p>");
        // The feed itself is good, but its one item links under /bad/. The headline list therefore
        // comes, and its article fails.
        server.on("/feed.xml", HttpScript().body(rss(server.url(QStringLiteral("/bad/web-article.html")).toUtf8())));
        server.on("/site/list.html", HttpScript().body("<a href=\"bad/site-article.html\">天気</a>"));
        // Category 国内 has a good page; 海外 has one under /bad/.
        server.on("/cat/lists.html", HttpScript().body("<a class=\"c\" href=\"/cat/c1.html\">国内</a>"
                                                       "<a class=\"c\" href=\"/bad/cat-page.html\">海外</a>"));
        server.on("/cat/c1.html", HttpScript().body("<a class=\"h\" href=\"/bad/cat-article.html\">選挙</a>"));
        server.on("/inline/lists.html", HttpScript().body("<a class=\"c\" href=\"/bad/inline-page.html\">暮らし</a>"));

        // The "web" feed is good and has WebPage=1; the "broken" feed lives under /bad/.
        feedFile("web", "/feed.xml", "WebPage=1\r\n");
        feedFile("broken", "/bad/feed.xml", "");
        // A site source whose first category's list is good and whose second lies under /bad/.
        // Both take links and titles by the same pattern.
        data.writeFile(
            QStringLiteral("param/ns_site.param"),
            (QStringLiteral("[NewsSource]\nSourceName=地元新聞\nBaseURL=") + server.url(QStringLiteral("/")) +
             QStringLiteral("\n[Category]\nCategory1=暮らし,site/list.html\nCategory2=壊れ,bad/site-list.html\n"
                            "[NewsURL_RegExp]\nCategory1=<a href=\"([^\"]*)\">([^<]*)</a>\n"
                            "Category2=<a href=\"([^\"]*)\">([^<]*)</a>\n[NewsURL]\nCategory1=$1\n"
                            "Category2=$1\n[NewsTitle]\nCategory1=$2\nCategory2=$2\n"))
                .toUtf8());
        const QString category =
            QStringLiteral("RegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nName=$2\n");
        // A category-list source with good categories; its headline pattern reads the class "h"
        // links.
        ruleFile("ns_list.param2", "一覧新聞", "/cat/lists.html",
                 category + QStringLiteral("[News]\nRegExp=<a class=\"h\" href=\"([^\"]*)\">([^<]*)</a>\n"
                                           "URL=$1\nTitle=$2\n"));
        // Its category list itself is under /bad/, so the source's own Enter fails.
        ruleFile("ns_silent.param2", "届かない新聞", "/bad/cat-lists.html", category);
        // The category list is good, but its only category page is under /bad/. Articles are cut
        // out of that page, not fetched.
        ruleFile("ns_inline.param3", "地元版", "/inline/lists.html",
                 category + QStringLiteral("[NewsPart]\nStartEnd=<main>,</main>\nDelimiter=<hr>\n[News]\n"
                                           "RegExp=<h2>([^<]*)</h2><p>([^<]*)</p>\nTitle=$1\nBody=$2\n"));
        // One page bookmark, pointing under /bad/.
        data.writeFile(
            QStringLiteral("bbookmark.list"),
            (QStringLiteral("壊れた頁,") + server.url(QStringLiteral("/bad/bookmark.html")) + QStringLiteral("\r\n"))
                .toUtf8());
    }
    ~ErrorPages() override
    {
        // The destructor body runs before the members are destroyed, so the menu is gone before
        // the server. The maker site's base is then put back for the next test.
        menu.reset();
        MakerSite::resetBaseAddress();
    }

    static QByteArray rss(const QByteArray &link)
    {
        // A feed with one item that links to `link`.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>便</title>"
               "<link>http://news.example/</link><item><title>一番</title><link>" +
               link + "</link><description>一番の要約です。</description></item></channel></rss>";
    }
    void page(const QByteArray &target, const char *body)
    {
        server.on(target,
                  HttpScript()
                      .header("Content-Type", "text/html; charset=UTF-8")
                      .body(QByteArray("<html><head><title>頁</title></head><body>") + body + "</body></html>"));
    }
    void feedFile(const QString &name, const QString &path, const QString &more)
    {
        // A relative link in the feed is taken against the feed's own address.
        data.writeFile(
            QStringLiteral("param/ns_%1.param4").arg(name),
            (QStringLiteral("[NewsSource]\r\nSourceName=%1\r\nRSS=%2\r\n").arg(name, server.url(path)) + more)
                .toUtf8());
    }
    void ruleFile(const QString &file, const QString &name, const QString &list, const QString &rest)
    {
        data.writeFile(QStringLiteral("param/") + file,
                       (QStringLiteral("[NewsSource]\nSourceName=") + name + QStringLiteral("\n[Category]\nListURL=") +
                        server.url(list) + QStringLiteral("\n") + rest)
                           .toUtf8());
    }
    // Every page under /bad/ answers this.
    void breakPages(const HttpScript &answer)
    {
        // The list covers every /bad/ address the sources and pages use, the search query for "x",
        // and /reload.html. The first test makes /reload.html good again before each case.
        for (const char *target :
             {"/bad/link.html", "/bad/typed.html", "/search?num=10&hl=ja&ie=sjis&q=x", "/bad/bookmark.html",
              "/reload.html", "/bad/newfeed.xml", "/bad/feed.xml", "/bad/web-article.html", "/bad/site-list.html",
              "/bad/site-article.html", "/bad/cat-lists.html", "/bad/cat-page.html", "/bad/cat-article.html",
              "/bad/inline-page.html", "/bad/wick/tolvane/update.txt"})
            server.on(target, answer);
    }

    qint16 sourceNamed(const QString &name)
    {
        // Sources are numbered from 1; a missing name fails the test and gives 0.
        for (qint16 i = 1; i <= vm().m_news_s->Get_Num(); ++i) {
            if (vm().m_news_s->Get_SourceName(i) == name)
                return i;
        }
        ADD_FAILURE() << "no source " << name.toStdString();
        return 0;
    }
    qint16 categoryNamed(qint16 source, const QString &name)
    {
        const QStringList names = vm().m_news_s->Get_CategoryNames(source);
        // indexOf's -1 for a missing name becomes 0.
        return qint16(names.indexOf(name) + 1);
    }
    void chooseQuietly(qint32 k)
    {
        vm().Select_(k, true, true, false);
        // Enter with no_speak set, so walking leaves nothing to compare.
        vm().Entry(false, true);
    }
    // The news-source list with the cursor on the source.
    void toSource(const QString &name)
    {
        vm().GoMain();
        chooseQuietly(1);
        vm().Select_(sourceNamed(name), true, true, false);
    }
    // The category list of the source with the cursor on the category.
    void toCategory(const QString &source, const QString &category)
    {
        toSource(source);
        const qint16 s = sourceNamed(source);
        // Enter on the source opens its category list, menu 64; for a category-list source this is
        // a download.
        vm().Entry(false, true);
        ASSERT_EQ(vm().Get_MenuNo(), 64);
        vm().Select_(categoryNamed(s, category), true, true, false);
    }
    void toHeadline(const QString &source, const QString &category)
    {
        toCategory(source, category);
        // Enter on the category downloads its headlines into menu 65.
        vm().Entry(false, true);
        ASSERT_EQ(vm().Get_MenuNo(), 65);
        vm().Select_(1, true, true, false);
    }
    void toPage(const char *target)
    {
        vm().GoMain();
        // The URL dialog takes this queued answer, and the page is read into menu 66.
        scripted.lineEditAnswers << server.url(QString::fromLatin1(target));
        vm().Jump_URLInput();
        ASSERT_EQ(vm().Get_MenuNo(), 66);
    }
    int requestsFor(const QByteArray &target) const
    {
        int n = 0;
        for (const RecordedRequest &r : server.requests())
            n += r.target == target ? 1 : 0;
        return n;
    }
    // `act` with Esc pressed, as the window's key table presses it, once `ready` holds; what was
    // said. `stoppedLate` tells whether the download had to be stopped by the watchdog instead.
    QStringList withEscWhen(const std::function<bool()> &ready, const std::function<void()> &act, bool &stoppedLate)
    {
        // There is no window: the key table is driven directly, with the voice menu behind it.
        KeyDispatch keys{nullptr};
        keys.setVoiceMenu(&vm());
        stoppedLate = false;
        QTimer poll;
        // Polled every 5 ms while act runs. Once ready holds, Esc is pressed and released once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!ready())
                return;
            poll.stop();
            bool cancel = false;
            keys.mKeyEvent_OnKeyEvent(VirtualKey::Escape, true, false, false, cancel);
            keys.mKeyEvent_OnKeyEvent(VirtualKey::Escape, false, false, false, cancel);
        });
        poll.start(5);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Cancels the download directly if Esc did not end it in time; the tests expect this never
        // to be needed.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stoppedLate = true;
            DownloadCancel::request();
        });
        watchdog.start(kWatchdogMs);
        // The timers fire only while act lets the event loop run, as a download does. Both timers
        // stop when they go out of scope on return.
        return said(act);
    }
    // Every read-mark file, by name, with its contents.
    QString readMarks() const
    {
        QString all;
        // Read-mark files are the *.list files anywhere under data/.
        QDirIterator files(data.filePath(QStringLiteral("data")), {QStringLiteral("*.list")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // The open result is not checked: a file that cannot be read adds its path with no
            // contents.
            file.open(QIODevice::ReadOnly);
            all += path + QLatin1Char('\n') + QString::fromUtf8(file.readAll());
        }
        return all;
    }
    QStringList feedFiles() const
    {
        // A feed added by address would appear here as a new *.param4 file.
        return QDir(data.filePath(QStringLiteral("param"))).entryList({QStringLiteral("*.param4")}, QDir::Files);
    }

    LoopbackHttpServer server;
};

TEST_F(ErrorPages, EveryCallerHearsItsOwnFailureAndStaysWhereItWas)
{
    // Its text must never be heard, whatever the status.
    const QByteArray errorPage = "<html><head><title>Error response</title></head><body><p>Error response "
                                 "page</p></body></html>";
    struct Caller {
        const char *name;
        std::function<void()> prepare; // leads to the place the failing step starts from
        std::function<void()> act;     // the failing step
        QString heard;                 // its last words
        qint16 stays;                  // the menu it stays in
    };
    const QString search = QStringLiteral("x");
    // stays is the menu the step must stay on: 66 is the page, 0 the main menu, 62 the bookmark
    // list, 64 the categories, 65 the headlines, and 1 the source list.
    const QList<Caller> callers{
        {"a link in a page", [&] { toPage("/page.html"); },
         [&] { vm().Do_ReadingAction(server.url(QStringLiteral("/bad/link.html")), 1, false); }, kLoadFailed, 66},
        {"a typed address (U)", [&] { vm().GoMain(); },
         [&] {
             scripted.lineEditAnswers << server.url(QStringLiteral("/bad/typed.html"));
             vm().Jump_URLInput();
         },
         kLoadFailed, 0},
        {"the web search (Z)", [&] { vm().GoMain(); },
         [&] {
             scripted.lineEditAnswers << search;
             vm().Jump_Google();
         },
         kLoadFailed, 0},
        {"a page bookmark",
         [&] {
             vm().GoMain();
             vm().JumpBBookMark();
             vm().Select_(1, true, true, false);
         },
         [&] { vm().Entry(false, false); }, kLoadFailed, 62},
        {"a page read again (R)", [&] { toPage("/reload.html"); }, [&] { vm().Reload(); }, kLoadFailed, 66},
        {"a feed line in a page", [&] { toPage("/page.html"); },
         [&] { vm().Do_ReadingAction(server.url(QStringLiteral("/bad/newfeed.xml")), 301, false); }, kFeedFailed, 66},
        {"a feed added by address (Ctrl+A)", [&] { toCategory(QStringLiteral("RSS"), QStringLiteral("web")); },
         [&] {
             scripted.lineEditAnswers << server.url(QStringLiteral("/bad/newfeed.xml"));
             vm().Add();
         },
         kFeedFailed, 64},
        {"a feed's headlines", [&] { toCategory(QStringLiteral("RSS"), QStringLiteral("broken")); },
         [&] { vm().Entry(false, false); }, kListFailed, 64},
        {"a feed's article page", [&] { toHeadline(QStringLiteral("RSS"), QStringLiteral("web")); },
         [&] { vm().Entry(false, false); }, kArticleFailed, 65},
        {"a site's list page", [&] { toCategory(QStringLiteral("地元新聞"), QStringLiteral("壊れ")); },
         [&] { vm().Entry(false, false); }, kListFailed, 64},
        {"a site's article page", [&] { toHeadline(QStringLiteral("地元新聞"), QStringLiteral("暮らし")); },
         [&] { vm().Entry(false, false); }, kArticleFailed, 65},
        {"a site's article in the text viewer",
         [&] { toHeadline(QStringLiteral("地元新聞"), QStringLiteral("暮らし")); }, [&] { vm().Open_EditModeViewer(); },
         kArticleFailed, 65},
        {"a site's article kept in the scrapbook",
         [&] { toHeadline(QStringLiteral("地元新聞"), QStringLiteral("暮らし")); }, [&] { vm().Add_ScrapBook(); },
         kArticleFailed, 65},
        {"a category-list site's list of categories", [&] { toSource(QStringLiteral("届かない新聞")); },
         [&] { vm().Entry(false, false); }, kCategoriesFailed, 1},
        {"a category page", [&] { toCategory(QStringLiteral("一覧新聞"), QStringLiteral("海外")); },
         [&] { vm().Entry(false, false); }, kListFailed, 64},
        {"a category-list site's article page", [&] { toHeadline(QStringLiteral("一覧新聞"), QStringLiteral("国内")); },
         [&] { vm().Entry(false, false); }, kArticleFailed, 65},
        {"an inline-article site's category page",
         [&] { toCategory(QStringLiteral("地元版"), QStringLiteral("暮らし")); }, [&] { vm().Entry(false, false); },
         kListFailed, 64},
        {"the announcements", [&] { toCategory(QStringLiteral("ソフト更新情報"), QStringLiteral("アップデート情報")); },
         [&] { vm().Entry(false, false); }, kListFailed, 64},
    };
    // Four error statuses with an HTML error body, and a success that carries nothing.
    const QList<QPair<const char *, HttpScript>> answers{
        {"404", HttpScript(404).header("Content-Type", "text/html").body(errorPage)},
        {"410", HttpScript(410, "Gone").header("Content-Type", "text/html").body(errorPage)},
        {"500", HttpScript(500).header("Content-Type", "text/html").body(errorPage)},
        {"503", HttpScript(503, "Service Unavailable").header("Content-Type", "text/html").body(errorPage)},
        {"200 with an empty body", HttpScript().body(QByteArray())},
    };
    for (const auto &[status, answer] : answers) {
        for (const Caller &caller : callers) {
            SCOPED_TRACE(std::string(caller.name) + " answered " + status);
            // Fresh sources every time: a list that failed a moment ago is not reused.
            server.on("/reload.html", HttpScript()
                                          .header("Content-Type", "text/html; charset=UTF-8")
                                          .body("<html><head><title>頁</title></head><body><p>読み直すページです。"
                                                "</p></body></html>"));
            startQuietly();
            // Routes the web-text code's speech into GlobalDef::Speak, so said() hears its
            // failures.
            WebTextHooks::setSpeaker(
                [](const QString &text, bool force, qint16 kind) { GlobalDef::Speak(text, force, kind); });
            caller.prepare();
            // The page's title and line count before the step; they are compared only when the
            // step must stay on the page menu.
            const QString titleBefore = vm().Get_KijiTitle();
            const qint32 linesBefore = vm().m_mdata->Get_MessageMaxNum();
            // Pages break only after prepare, so the walk there still succeeds.
            breakPages(answer);
            const QStringList feedsBefore = feedFiles();
            scripted.calls.clear();
            const QStringList heard = said(caller.act);
            // value() gives an empty string when nothing was said, so that case fails the
            // comparison.
            EXPECT_EQ(heard.value(heard.size() - 1), caller.heard) << heard.join(u'|').toStdString();
            EXPECT_FALSE(heard.join(u'|').contains(QStringLiteral("Error response")));
            EXPECT_EQ(vm().Get_MenuNo(), caller.stays);
            if (caller.stays == 66) {
                EXPECT_EQ(vm().Get_KijiTitle(), titleBefore);
                EXPECT_EQ(vm().m_mdata->Get_MessageMaxNum(), linesBefore);
            }
            EXPECT_EQ(feedFiles(), feedsBefore);
            // A failed article never reaches the text viewer or the scrapbook; the failing site
            // article is titled 天気.
            EXPECT_FALSE(scripted.calls.join(u'|').contains(QStringLiteral("EditModeViewer")));
            EXPECT_FALSE(data.readFile(QStringLiteral("scrapbook.list")).contains("天気"));
            // The busy flag is cleared again after each failure.
            EXPECT_FALSE(vm().IsMenuFixed());
        }
    }
}

// A proxy that cannot be reached: whatever asks for a page through it, the program's own client or a
// source's, hears its own failure and then that the proxy could not be reached, naming it.
TEST_F(ErrorPages, AProxyThatCannotBeReachedIsSaidWithEveryFailure)
{
    // A port with nothing listening, so any connection to the proxy fails.
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    const QString missed = QStringLiteral("。プロキシ ") + proxy + QStringLiteral(" に接続できませんでした");
    struct Caller {
        const char *name;
        std::function<void()> prepare; // leads there without a download
        std::function<void()> act;
        QString heard;
    };
    const QList<Caller> callers{
        {"a typed address (U)", [&] { vm().GoMain(); },
         [&] {
             scripted.lineEditAnswers << server.url(QStringLiteral("/page.html"));
             vm().Jump_URLInput();
         },
         kLoadFailed},
        {"a feed added by address (Ctrl+A)", [&] { toCategory(QStringLiteral("RSS"), QStringLiteral("web")); },
         [&] {
             scripted.lineEditAnswers << server.url(QStringLiteral("/feed.xml"));
             vm().Add();
         },
         kFeedFailed},
        {"a feed's headlines", [&] { toCategory(QStringLiteral("RSS"), QStringLiteral("web")); },
         [&] { vm().Entry(false, false); }, kListFailed},
        {"a site's list page", [&] { toCategory(QStringLiteral("地元新聞"), QStringLiteral("暮らし")); },
         [&] { vm().Entry(false, false); }, kListFailed},
        {"a category-list site's list of categories", [&] { toSource(QStringLiteral("一覧新聞")); },
         [&] { vm().Entry(false, false); }, kCategoriesFailed},
        {"the announcements", [&] { toCategory(QStringLiteral("ソフト更新情報"), QStringLiteral("アップデート情報")); },
         [&] { vm().Entry(false, false); }, kListFailed},
    };
    // Settings 27 and 28 send downloads through that proxy.
    setting(27, QStringLiteral("1"));
    setting(28, proxy);
    for (const Caller &caller : callers) {
        SCOPED_TRACE(caller.name);
        startQuietly();
        caller.prepare();
        const QStringList heard = said(caller.act);
        EXPECT_EQ(heard.value(heard.size() - 1), caller.heard + missed) << heard.join(u'|').toStdString();
        // Nothing reached the server itself: every request went to the proxy.
        EXPECT_TRUE(server.requests().isEmpty());
    }
    // A password written into the setting by hand is never said.
    setting(28, QStringLiteral("user:secret@") + proxy);
    startQuietly();
    vm().GoMain();
    scripted.lineEditAnswers << server.url(QStringLiteral("/page.html"));
    EXPECT_EQ(said([&] { vm().Jump_URLInput(); }).last(), kLoadFailed + missed);
    setting(28, proxy);
    // A failure that asked the proxy nothing, just after one that missed it, says nothing of it: a
    // feed read from a file of this computer that is not there, an address no request is made for.
    data.writeFile(QStringLiteral("param/ns_local.param4"),
                   "[NewsSource]\r\nSourceName=local\r\nRSS=file:///nonexistent/tolvane/feed.xml\r\n");
    data.writeFile(QStringLiteral("param/ns_port0.param4"),
                   "[NewsSource]\r\nSourceName=port0\r\nRSS=http://127.0.0.1:0/feed.xml\r\n");
    for (const char *feed : {"local", "port0"}) {
        SCOPED_TRACE(feed);
        startQuietly();
        toCategory(QStringLiteral("RSS"), QStringLiteral("web"));
        // This failure did reach the proxy, so the note is added. The next failure made no proxy
        // request, so it must not carry the note over.
        ASSERT_EQ(said([&] { vm().Entry(false, false); }).value(0), kListFailed + missed);
        toCategory(QStringLiteral("RSS"), QString::fromLatin1(feed));
        EXPECT_EQ(said([&] { vm().Entry(false, false); }).value(0), kListFailed);
    }
    // A page that answers, through a proxy that does, says nothing of the proxy.
    server.setActAsProxy(true);
    setting(28, server.authority());
    startQuietly();
    toCategory(QStringLiteral("RSS"), QStringLiteral("broken"));
    breakPages(HttpScript(404));
    EXPECT_EQ(said([&] { vm().Entry(false, false); }).value(0), kListFailed);
}

// Every failure says its cause in words: a proxy the environment names that could not be reached, as
// the setting's is; a certificate refused, as a certificate; a user name and password a page named
// that were not sent.
TEST_F(ErrorPages, EveryFailureSaysItsCause)
{
    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::unusedPort());
    // A TLS server whose certificate the expected sentence calls self-signed; it must never
    // receive a request.
    LoopbackHttpServer tls(LoopbackHttpServer::Transport::Tls);
    tls.on("/page.html", HttpScript().body("<p>Secret.</p>"));
    LoopbackHttpServer device;
    // Answers 401 to its page.
    device.on("/admin.cgi", HttpScript(401).body("<p>Who are you?</p>"));
    // A refresh to the device with a user name and password in the address. The request made there
    // must carry no Authorization header.
    server.on("/moving.html",
              HttpScript()
                  .header("Content-Type", "text/html")
                  .body("<html><head><meta http-equiv=\"refresh\" content=\"0; URL=http://admin:admin@" +
                        device.authority().toLatin1() + "/admin.cgi\"></head></html>"));
    const auto typed = [&](const QString &address) {
        // Each such act types the address into the URL dialog from the main menu.
        return [this, address] {
            vm().GoMain();
            scripted.lineEditAnswers << address;
            vm().Jump_URLInput();
        };
    };
    const struct {
        const char *what;
        QByteArray environmentProxy; // http_proxy, none when empty
        std::function<void()> prepare;
        std::function<void()> act;
        QString heard;
    } cases[] = {
        {"a typed address, the environment's proxy down", "http://" + proxy.toLatin1(), [] {},
         typed(server.url(QStringLiteral("/page.html"))),
         kLoadFailed + QStringLiteral("。プロキシ ") + proxy + QStringLiteral(" に接続できませんでした")},
        {"a feed's headlines, the environment's proxy down", proxy.toLatin1(),
         [&] { toCategory(QStringLiteral("RSS"), QStringLiteral("web")); }, [&] { vm().Entry(false, false); },
         kListFailed + QStringLiteral("。プロキシ ") + proxy + QStringLiteral(" に接続できませんでした")},
        {"a self-signed certificate", "", [] {}, typed(tls.url(QStringLiteral("/page.html"))),
         kLoadFailed + QStringLiteral("。サーバーの証明書が自己署名のもので信頼できないため、接続しませんでした")},
        {"a refresh naming a password for another host", "", [] {}, typed(server.url(QStringLiteral("/moving.html"))),
         kLoadFailed + QStringLiteral("。ページが指定したユーザー名とパスワードは送っていません")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startQuietly();
        c.prepare();
        // Set after prepare, so the walk is not sent through it, and cleared right after act,
        // before the checks.
        if (!c.environmentProxy.isEmpty())
            qputenv("http_proxy", c.environmentProxy);
        const QStringList heard = said(c.act);
        LoopbackHttpServer::clearProxyEnvironment();
        EXPECT_EQ(heard.value(heard.size() - 1), c.heard) << heard.join(u'|').toStdString();
    }
    // The certificate was refused before any request was sent.
    EXPECT_TRUE(tls.requests().isEmpty());
    EXPECT_FALSE(device.requests().value(0).hasHeader("Authorization"));
}

// Esc while a headline list downloads from a host that hangs or trickles: every source answers at
// once with its failure, stays in the category list, and asks the host nothing more.
TEST_F(ErrorPages, AStoppedListIsAFailedListAtOnce)
{
    struct Source {
        const char *name;
        QString source, category;
        QByteArray target;
    };
    const QList<Source> sources{
        {"feed", QStringLiteral("RSS"), QStringLiteral("broken"), "/bad/feed.xml"},
        {"site", QStringLiteral("地元新聞"), QStringLiteral("壊れ"), "/bad/site-list.html"},
        {"category list", QStringLiteral("一覧新聞"), QStringLiteral("海外"), "/bad/cat-page.html"},
        {"inline articles", QStringLiteral("地元版"), QStringLiteral("暮らし"), "/bad/inline-page.html"},
        {"announcements", QStringLiteral("ソフト更新情報"), QStringLiteral("アップデート情報"),
         "/bad/wick/tolvane/update.txt"},
    };
    // A body with no Content-Length, sent as 100 pieces, so it cannot be seen as complete early.
    HttpScript trickle = HttpScript().noContentLength();
    for (int i = 0; i < 100; ++i)
        trickle.piece("<", 100);
    const QList<QPair<const char *, HttpScript>> hosts{
        {"hangs", HttpScript().delayHead(60000)},
        {"trickles", trickle},
    };
    for (const auto &[how, answer] : hosts) {
        for (const Source &s : sources) {
            SCOPED_TRACE(std::string(s.name) + ", host " + how);
            startQuietly();
            toCategory(s.source, s.category);
            // The slow answer is set after the walk, so only the Entry below meets it.
            server.on(s.target, answer);
            const int before = requestsFor(s.target);
            bool late = false;
            const QStringList heard =
                withEscWhen([&] { return requestsFor(s.target) > before; }, [&] { vm().Entry(false, false); }, late);
            EXPECT_FALSE(late);
            EXPECT_EQ(heard.value(heard.size() - 1), kListFailed) << heard.join(u'|').toStdString();
            EXPECT_EQ(vm().Get_MenuNo(), 64);
            // Exactly one request: nothing is retried after the stop.
            EXPECT_EQ(requestsFor(s.target), before + 1);
            EXPECT_FALSE(vm().IsMenuFixed());
        }
    }
}

// R in a headline list whose download fails, whatever the way: the failure is heard before the list,
// which stays as the last download made it, read marks and all; an Esc that stops the download is
// not taken for a step back as well.
TEST_F(ErrorPages, AFailedReloadIsSaidAndKeepsTheList)
{
    struct Source {
        const char *name;
        QString source, category;
        QByteArray target;
        HttpScript good;
    };
    const QList<Source> sources{
        {"feed", QStringLiteral("RSS"), QStringLiteral("web"), "/feed.xml",
         HttpScript().body(rss(server.url(QStringLiteral("/page.html")).toUtf8()))},
        {"site", QStringLiteral("地元新聞"), QStringLiteral("暮らし"), "/site/list.html",
         HttpScript().body("<a href=\"a.html\">天気</a><a href=\"b.html\">交通</a>")},
        {"category list", QStringLiteral("一覧新聞"), QStringLiteral("国内"), "/cat/c1.html",
         HttpScript().body("<a class=\"h\" href=\"/a.html\">選挙</a><a class=\"h\" href=\"/b.html\">国会</a>")},
        {"announcements", QStringLiteral("ソフト更新情報"), QStringLiteral("アップデート情報"),
         "/bad/wick/tolvane/update.txt",
         HttpScript().body(QStringLiteral("●版を改めました\r\n\r\n直しました。\r\n").toUtf8())},
    };
    const QList<QPair<const char *, HttpScript>> failures{
        {"404", HttpScript::notFound()},
        {"a chunked body cut short", HttpScript().chunked().piece("<rss><channel><item>").withoutLastChunk()},
        {"a picture", HttpScript().header("Content-Type", "image/png").body("<a href=\"x\">x</a>")},
        {"stopped with Esc", HttpScript().delayHead(60000)},
    };
    for (const auto &[how, failure] : failures) {
        for (const Source &s : sources) {
            SCOPED_TRACE(std::string(s.name) + ", " + how);
            // A good answer for the walk and the first list.
            server.on(s.target, s.good);
            startQuietly();
            toHeadline(s.source, s.category);
            // One item read, so that marks are there to lose.
            vm().Entry(false, true);
            if (vm().Get_MenuNo() == 66) {
                vm().Stop_Read();
                vm().GoBack();
            }
            ASSERT_EQ(vm().Get_MenuNo(), 65);
            const QStringList before = vm().m_news_s->Get_NewsList(vm().Get_SourceIdx(), vm().Get_CategoryIdx());
            ASSERT_GE(before.size(), 1);
            const QString marks = readMarks();

            // The failing answer is set only now, so the reload below is what meets it.
            server.on(s.target, failure);
            const int asked = requestsFor(s.target);
            KeyDispatch keys{nullptr};
            keys.setVoiceMenu(&vm());
            bool late = false;
            const QStringList heard =
                withEscWhen([&] { return QByteArray(how) == "stopped with Esc" && requestsFor(s.target) > asked; },
                            [&] {
                                bool cancel = false;
                                // R is pressed and released through the key table, as the window
                                // passes it.
                                keys.mKeyEvent_OnKeyEvent('R', true, false, false, cancel);
                                keys.mKeyEvent_OnKeyEvent('R', false, false, false, cancel);
                            },
                            late);
            EXPECT_FALSE(late);
            // Exactly two utterances: the reload announcement, then the failure joined to the
            // headline menu's introduction.
            ASSERT_EQ(heard.size(), 2) << heard.join(u'|').toStdString();
            EXPECT_EQ(heard[0], QStringLiteral("リロードします"));
            EXPECT_TRUE(heard[1].startsWith(kListFailed + CStringTable::instance().Get_(2) + kHeadlineMenu))
                << heard[1].toStdString();
            EXPECT_EQ(vm().Get_MenuNo(), 65);
            // The list and the read marks are as they were before the reload.
            EXPECT_EQ(vm().m_news_s->Get_NewsList(vm().Get_SourceIdx(), vm().Get_CategoryIdx()), before);
            EXPECT_EQ(readMarks(), marks);
            // No key is left counted and the click timer is not running, so nothing remains to act
            // later on that Esc.
            EXPECT_EQ(keys.m_key_count, 0);
            EXPECT_FALSE(keys.Timer_Click.isActive());
            EXPECT_FALSE(vm().IsMenuFixed());
        }
    }
}

// A category-list site whose list host takes the request and never answers: after a moment the user
// hears that the categories are coming, Esc stops the wait at once with the failure, and only the
// user's next Enter asks the host again.
TEST_F(ErrorPages, CategoriesThatDoNotComeAreSaidAndStopped)
{
    // The category list host holds its answer back for 60000.
    server.on("/bad/cat-lists.html", HttpScript().delayHead(60000));
    startQuietly();
    toSource(QStringLiteral("届かない新聞"));
    // Done twice, to show that a stopped wait lets the user ask again and that each Enter asks the
    // host once.
    for (int asked = 1; asked <= 2; ++asked) {
        SCOPED_TRACE(asked);
        bool late = false;
        const QStringList heard =
            withEscWhen([&] { return spoken().contains(kCategoriesLoading); }, [&] { vm().Entry(false, false); }, late);
        EXPECT_FALSE(late);
        EXPECT_EQ(heard, (QStringList{kCategoriesLoading, kCategoriesFailed}));
        EXPECT_EQ(vm().Get_MenuNo(), 1);
        EXPECT_EQ(requestsFor("/bad/cat-lists.html"), asked);
    }
    // Categories that come at once are not announced as coming.
    server.on("/bad/cat-lists.html", HttpScript().body("<a class=\"c\" href=\"/cat/c1.html\">国内</a>"));
    // Only the category menu's introduction is said, without the loading sentence.
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{QStringLiteral("カテゴリメニューです")});
    EXPECT_EQ(vm().Get_MenuNo(), 64);
}

} // namespace
