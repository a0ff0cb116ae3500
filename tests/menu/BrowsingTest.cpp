#include "BrowsingFixture.h"

#include "VoiceMenuProbe.h"
#include "platform/DownloadCancel.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"

#include <QTimer>

namespace {

using Browsing = BrowsingFixture;

const QString kLoading = QStringLiteral("読み込み中です");

TEST_F(Browsing, ParagraphJumpsSayHowFarTheyWentAndStopReadingGoingBack)
{
    vm().Go_URL(server.url("/english.html"), QString(), true);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    vm().Select_(lineWith("The first line"), true, true, false);
    const qint32 first = vm().Get_Index();
    const qint32 second = lineWith("One more line.");
    const qint32 last = lineWith("The last paragraph");

    // An English page counts in English, the number right before "sentences".
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(false); }),
              QStringList{"Skipped " + QString::number(second - first) + "sentences, One more line."});
    EXPECT_EQ(vm().Get_Index(), second);
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(false); }),
              QStringList{"Skipped " + QString::number(last - second) + "sentences, The last paragraph is here."});
    EXPECT_TRUE(vm().IsReadable());
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(false); }), QStringList{"これよりあとに段落はありません"});
    EXPECT_EQ(vm().Get_Index(), last);
    EXPECT_TRUE(vm().IsReadable());

    // Going back with setting 56 "1" switches reading off.
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(true); }),
              QStringList{"Skipped minus " + QString::number(last - second) + "sentences, One more line."});
    EXPECT_FALSE(vm().IsReadable());
    // With reading off the window's list follows the jump.
    host.calls.clear();
    vm().Jump_NextParagraph(true);
    EXPECT_EQ(vm().Get_Index(), first);
    EXPECT_TRUE(host.calls.contains("Update_List"));
}

TEST_F(Browsing, AJapaneseArticleCountsInJapaneseAndNeverSticksOnABlankParagraphStart)
{
    openArticle();
    const qint32 firstText = lineWith("最初の段落です。");
    vm().Select_(firstText, true, true, false);
    // The paragraph before the first line with text is the title's.
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(true); }),
              QStringList{"マイナス" + QString::number(firstText - 1) + "文スキップ、首相会見"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(true); }), QStringList{"これより前に段落はありません"});
    // Nothing happens outside the reading view.
    vm().GoBack();
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_EQ(said([&] { vm().Jump_NextParagraph(false); }), QStringList());
    EXPECT_EQ(said([&] { vm().Jump_NextLink(false); }), QStringList());
}

TEST_F(Browsing, LinkJumpsVisitEveryLinkAndMailLineBothWays)
{
    openArticle();
    const QList<qint32> links{lineWith("関連ページ"), lineWith("編集部"), lineWith("報告書"), lineWith("ファイル"),
                              lineWith("消えたページ")};
    for (qint32 line : links) {
        EXPECT_EQ(said([&] { vm().Jump_NextLink(false); }), QStringList{lineText(line)});
        EXPECT_EQ(vm().Get_Index(), line);
    }
    EXPECT_EQ(said([&] { vm().Jump_NextLink(false); }), QStringList{"これよりあとにリンクはありません"});
    EXPECT_EQ(vm().Get_Index(), links.last());
    vm().Jump_NextLink(true);
    EXPECT_EQ(vm().Get_Index(), links[3]);
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().Jump_NextLink(true); }), QStringList{"これより前にリンクはありません"});
}

TEST_F(Browsing, TwoLevelsOfLinksAndBackToTheSameLineOfTheArticle)
{
    openArticle();
    const QString page1 = server.url("/page1.html");
    const qint32 link = lineWith("関連ページ");
    const QStringList opened = enterOn(link);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], kLoading);
    EXPECT_TRUE(opened[1].startsWith("このページは") && opened[1].endsWith("です。")) << qPrintable(opened[1]);
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_TRUE(vm().IsBrowser());
    EXPECT_TRUE(vm().IsReadable());
    EXPECT_TRUE(vm().IsReading());
    EXPECT_FALSE(vm().IsMenuFixed());
    EXPECT_EQ(vm().Get_KijiTitle(), page1);
    EXPECT_EQ(host.calls.last(), "caption Tolvane(ver.1.00.0)     " + page1);

    // Reading the page goes on at the next tick.
    EXPECT_EQ(said([&] { vm().Read_Message(); }), QStringList{"ページ一"});

    const qint32 next = lineWith("次へ");
    ASSERT_GT(next, 0);
    EXPECT_EQ(enterOn(next).first(), kLoading);
    EXPECT_TRUE(lineText(lineWith("二ページ目です。")).contains("二ページ目"));

    // Back: reading stops first, then one page, then the article, then the list.
    EXPECT_EQ(back(), QStringList{"読み上げ停止"});
    EXPECT_TRUE(vm().IsBrowser());
    EXPECT_EQ(back(), QStringList{"URLを戻る(ページ一)"});
    EXPECT_EQ(vm().Get_Index(), next);
    EXPECT_EQ(vm().Get_KijiTitle(), page1);
    EXPECT_EQ(back(), QStringList{"記事本文に戻る"});
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(vm().Get_Index(), link);
    EXPECT_EQ(vm().Get_KijiTitle(), "首相会見");
    EXPECT_EQ(back(), QStringList{"記事一覧メニューです"});
    EXPECT_EQ(requestsFor("/page1.html"), 1);
    EXPECT_EQ(requestsFor("/page2.html"), 1);
}

TEST_F(Browsing, HeadlinesOfAPageAndAnAnchorOfTheSamePage)
{
    openArticle();
    enterOn(lineWith("関連ページ"));
    // Headings and anchors, in page order.
    const QList<qint32> headlines{lineWith("見出しA"), lineWith("見出しB"), lineWith("B節", lineWith("見出しB"))};
    // "." and "," move by headlines while browsing.
    for (qint32 line : headlines) {
        EXPECT_EQ(said([&] { vm().Jump_NextUnread(false); }), QStringList{lineText(line)});
        EXPECT_EQ(vm().Get_Index(), line);
    }
    EXPECT_EQ(said([&] { vm().Jump_NextUnread(false); }), QStringList{"これよりあとに見出しはありません"});
    vm().Jump_NextUnread(true);
    EXPECT_EQ(vm().Get_Index(), headlines[1]);
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().Jump_NextHeadline(true); }), QStringList{"これより前に見出しはありません"});

    // A link to an anchor of the same page jumps there without a download.
    const int before = server.requests().size();
    EXPECT_EQ(enterOn(lineWith("B節へ")), QStringList{"ページ内リンクへジャンプ"});
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(back(), QStringList{"読み上げ停止"});
    EXPECT_EQ(back(), QStringList{"URLを戻る(ページ一)"});
}

TEST_F(Browsing, AFailedPageKeepsWhatIsOnView)
{
    openArticle();
    const qint32 missing = lineWith("消えたページ");
    const QStringList failed = enterOn(missing);
    EXPECT_EQ(failed.last(), "WEBデータの読み込みに失敗しました");
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(vm().Get_Index(), missing);
    // No page was shown, so nothing is being browsed: Back leaves the article as ever.
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(vm().Get_KijiTitle(), "首相会見");

    enterOn(lineWith("関連ページ"));
    const qint32 line = lineWith("見出しB");
    vm().Select_(line, true, true, false);
    const QString gone = QStringLiteral("http://127.0.0.1:%1/gone.html").arg(LoopbackHttpServer::unusedPort());
    EXPECT_EQ(said([&] { vm().Do_ReadingAction(gone, 1, false); }).last(), "WEBデータの読み込みに失敗しました");
    EXPECT_EQ(vm().Get_KijiTitle(), server.url("/page1.html"));
    EXPECT_EQ(vm().Get_Index(), line);
    EXPECT_FALSE(vm().IsMenuFixed());
}

// A page stopped while it downloads (Esc, the Back key) fails as any failed page does.
TEST_F(Browsing, AStoppedPageFailsLikeAnyOther)
{
    HttpScript slow;
    slow.contentLength(200);
    for (int i = 0; i < 200; ++i)
        slow.piece("x", 500);
    server.on("/page1.html", slow);
    openArticle();
    const qint32 link = lineWith("関連ページ");
    bool busy = false;
    bool watchdog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (requestsFor("/page1.html") == 0)
            return;
        poll.stop();
        busy = vm().IsMenuFixed();
        DownloadCancel::request();
    });
    poll.start(5);
    // Tied to the poll, so it never fires once this test is over.
    QTimer::singleShot(20000, &poll, [&] {
        watchdog = true;
        DownloadCancel::request();
    });
    EXPECT_EQ(enterOn(link).last(), "WEBデータの読み込みに失敗しました");
    EXPECT_FALSE(watchdog);
    EXPECT_TRUE(busy);
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(vm().Get_Index(), link);
    EXPECT_FALSE(vm().IsMenuFixed());
}

TEST_F(Browsing, APageCutAtTheLineModelsLimitSaysSoFirst)
{
    serve("/long.html", QStringLiteral("Long"), QStringLiteral("<p>A line of the long page.</p>").repeated(3000));
    const QStringList opened = said([&] { vm().Go_URL(server.url("/long.html"), QString(), true); });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].startsWith("64KBを超える部分は読めません。このページは")) << qPrintable(opened[1]);
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_TRUE(vm().IsReadable());
}

TEST_F(Browsing, APageBookmarkBrowsesDirectlyAndBackLeavesTheReadingView)
{
    VoiceMenuProbe::pageBookmarks(vm())->Add({"ページ二", server.url("/page2.html")});
    vm().JumpBBookMark();
    vm().Select_(1, true, true, false);
    const QStringList opened = said([&] { vm().Entry(false, false); });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].startsWith("このページは"));
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_TRUE(vm().IsBrowser());
    EXPECT_EQ(back(), QStringList{"読み上げ停止"});
    const QStringList left = back();
    EXPECT_EQ(vm().Get_MenuNo(), 62);
    EXPECT_EQ(left.size(), 1);
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(vm().Get_KijiTitle(), QString());
}

TEST_F(Browsing, TheHomePageItemOpensInTheBuiltInBrowserOrOutside)
{
    vm().Select_(5, true, true, false);
    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 5);
    vm().Select_(15, true, true, false);
    const QStringList opened = said([&] { vm().Entry(false, false); });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_TRUE(vm().IsBrowser());
    EXPECT_TRUE(outside.isEmpty());

    setting(50, "2");
    // The first double Back leaves the page, the second goes to the main menu.
    vm().GoMain();
    vm().GoMain();
    vm().Select_(5, true, true, false);
    vm().Entry(false, false);
    vm().Select_(15, true, true, false);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList());
    EXPECT_EQ(outside, (QStringList{"sound ir_begin.wav", "open " + server.url("/page2.html")}));
    EXPECT_EQ(vm().Get_MenuNo(), 5);
}

// A program built without the maker's site says so instead of trying an address that cannot come.
TEST_F(Browsing, TheHomePageItemWithoutASiteSaysSo)
{
    services.homePage.clear();
    ASSERT_TRUE(start());
    const qint32 before = qint32(server.requests().size());
    vm().Select_(5, true, true, false);
    vm().Entry(false, false);
    vm().Select_(15, true, true, false);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"ホームページは設定されていません"});
    EXPECT_EQ(vm().Get_MenuNo(), 5);
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_TRUE(outside.isEmpty());
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(Browsing, TheUsersBrowserGetsWebAddressesAfterTheStartSound)
{
    setting(50, "2");
    openArticle();
    const QString page1 = server.url("/page1.html");
    EXPECT_EQ(enterOn(lineWith("関連ページ")), QStringList());
    EXPECT_EQ(outside, (QStringList{"sound ir_begin.wav", "open " + page1}));
    EXPECT_EQ(requestsFor("/page1.html"), 0);
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_FALSE(vm().IsMenuFixed());
    EXPECT_FALSE(vm().IsBrowser());

    // By default only what is no text goes outside; a bare host gets its "/".
    serve("/", QStringLiteral("トップ"), QStringLiteral("<p>トップです。</p>"));
    setting(50, "1");
    outside.clear();
    enterOn(lineWith("報告書"));
    const QString host = server.url("/").chopped(1);
    vm().Do_ReadingAction(host, 1, false);
    EXPECT_EQ(outside, (QStringList{"sound ir_begin.wav", "open " + server.url("/report.pdf")}));
    EXPECT_TRUE(vm().IsBrowser());
    EXPECT_EQ(vm().Get_KijiTitle(), host + "/");

    // Ctrl+B: the page, then the article, in the user's browser whatever setting 50 says.
    outside.clear();
    vm().Open_HonbunURL();
    GlobalDef::Stop_Speak();
    vm().GoBack();
    ASSERT_FALSE(vm().IsBrowser());
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    vm().Open_HonbunURL();
    EXPECT_EQ(outside, (QStringList{"sound ir_begin.wav", "open " + host + "/", "sound ir_begin.wav",
                                    "open " + server.url("/article")}));
    // In the headline list only with a headline under the cursor.
    vm().GoBack();
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    outside.clear();
    VoiceMenuProbe::cursor(vm()) = 0;
    vm().Open_HonbunURL();
    EXPECT_TRUE(outside.isEmpty());
    vm().Select_(1, true, true, false);
    vm().Open_HonbunURL();
    EXPECT_EQ(outside.last(), "open " + server.url("/article"));
}

TEST_F(Browsing, ScriptsFilesAndOtherSchemesAreRefusedAndReadingGoesOn)
{
    setting(50, "2");
    openArticle();
    const qint32 fileLine = lineWith("ファイル");
    EXPECT_EQ(enterOn(fileLine), QStringList{"このアドレスは開けません"});
    EXPECT_TRUE(vm().IsReadable());
    setting(50, "0");
    for (const char *address : {"javascript:alert(1)", "file:///etc/passwd", "ftp://127.0.0.1/a.txt", "",
                                "mailto:desk@news.example",
                                // Read by the client as no address it asks for: never a download, nor the
                                // user's browser instead.
                                "http://127.0.0.1:0/page.html", "http://[fe80::1%25lo]/page.html"}) {
        EXPECT_EQ(said([&] { vm().Do_ReadingAction(QString::fromUtf8(address), 1, false); }),
                  QStringList{"このアドレスは開けません"})
            << address;
    }
    EXPECT_TRUE(outside.isEmpty());
    EXPECT_TRUE(vm().IsReadable());
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(Browsing, AMailLineOpensTheMailProgramWithTheBareAddress)
{
    openArticle();
    EXPECT_EQ(enterOn(lineWith("編集部")), QStringList());
    EXPECT_EQ(outside, (QStringList{"sound ir_begin.wav", "open mailto:desk@news.example"}));
    EXPECT_EQ(vm().Get_Text(), "メールオープン");
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_FALSE(vm().IsReading());
    EXPECT_FALSE(vm().IsMenuFixed());

    outside.clear();
    vm().Do_ReadingAction("mailto:Desk.Two+news@mail.news-paper.example", 102, false);
    EXPECT_EQ(outside.last(), "open mailto:Desk.Two+news@mail.news-paper.example");
    outside.clear();
    for (const char *address : {"desk@news", "desk news@news.example", "desk@news.example,x@evil.example",
                                "desk@news.example\r\nBcc: x@evil.example", "<desk>@news.example", "@news.example",
                                "desk@-news.example", ""}) {
        EXPECT_EQ(said([&] { vm().Do_ReadingAction(QString::fromUtf8(address), 2, false); }),
                  QStringList{"このメールアドレスは開けません"})
            << address;
    }
    EXPECT_TRUE(outside.isEmpty());
}

// A desktop that cannot open an address is no silence after the start sound: the user hears what
// did not open. Ctrl+B, a link sent outside, a mail line and the home page item alike.
TEST_F(Browsing, WhatTheDesktopCannotOpenIsSaid)
{
    desktopOpens = false;
    setting(50, "2");
    openArticle();
    const struct {
        const char *what;
        std::function<void()> act;
        QString heard;
    } cases[] = {
        {"link", [&] { enterOn(lineWith("関連ページ")); }, "ページを開けませんでした"},
        {"mail line", [&] { vm().Do_ReadingAction("desk@news.example", 2, false); }, "メールソフトを開けませんでした"},
        {"Ctrl+B", [&] { vm().Open_HonbunURL(); }, "ページを開けませんでした"},
        {"home page",
         [&] {
             vm().GoMain();
             vm().Select_(5, true, true, false);
             vm().Entry(false, false);
             vm().Select_(15, true, true, false);
             vm().Entry(false, false);
         },
         "ページを開けませんでした"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        outside.clear();
        const QStringList heard = said(c.act);
        ASSERT_EQ(outside.size(), 2);
        EXPECT_TRUE(outside.last().startsWith("open ")) << outside.last().toStdString();
        ASSERT_FALSE(heard.isEmpty());
        EXPECT_EQ(heard.last(), c.heard);
        EXPECT_FALSE(vm().IsMenuFixed());
        GlobalDef::Stop_Speak();
    }
}

TEST_F(Browsing, AFeedLineFetchesTheFeedItNames)
{
    openArticle();
    EXPECT_EQ(said([&] { vm().Do_ReadingAction(server.url("/feed.rdf"), 301, false); }),
              QStringList{"RSS/Atomファイルのダウンロードに失敗しました"});
    EXPECT_TRUE(outside.isEmpty());
    EXPECT_EQ(requestsFor("/feed.rdf"), 1);
    // Any other line does nothing.
    EXPECT_EQ(said([&] { vm().Do_ReadingAction(QStringLiteral("本文"), 0, false); }), QStringList());
}

} // namespace

TEST_F(Browsing, APageReadFromThisComputerMayLeadToItsNeighbours)
{
    data.writeFile(QStringLiteral("pages/a.html"),
                   QByteArrayLiteral("<html><head><title>A</title></head><body><p>ひとつめのページです。</p>"
                                     "<p><a href=\"b.html\">となり</a></p></body></html>"));
    data.writeFile(
        QStringLiteral("pages/b.html"),
        QByteArrayLiteral("<html><head><title>B</title></head><body><p>となりのページです。</p></body></html>"));
    const QString a = QUrl::fromLocalFile(data.path() + QStringLiteral("/pages/a.html")).toString();
    const QString b = QUrl::fromLocalFile(data.path() + QStringLiteral("/pages/b.html")).toString();
    vm().Go_URL(a, QString(), true);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    ASSERT_TRUE(vm().IsBrowser());

    // Never to the user's browser, whatever setting 50 says.
    setting(50, "2");
    EXPECT_EQ(said([&] { vm().Do_ReadingAction(b, 1, false); }).first(), kLoading);
    EXPECT_GT(lineWith("となりのページです"), 0);
    EXPECT_TRUE(outside.isEmpty());
    EXPECT_EQ(said([&] { vm().Open_URL(a, true); }), QStringList{"このアドレスは開けません"});
    EXPECT_TRUE(outside.isEmpty());
}

namespace {

// An article of a plug-in that names a file of this computer as its address.
class LocalArticle : public BrowsingFixture
{
protected:
    void SetUp() override
    {
        data.writeFile(QStringLiteral("pages/b.html"),
                       QByteArrayLiteral("<html><head><title>B</title></head><body><p>秘密です。</p></body></html>"));
        const QString a = QUrl::fromLocalFile(data.path() + QStringLiteral("/pages/a.html")).toString();
        const QString b = QUrl::fromLocalFile(data.path() + QStringLiteral("/pages/b.html")).toString();
        data.writeFile(QStringLiteral("param/ns_zlocal.param"),
                       (QStringLiteral("SourceName=手元\nCategory=一覧\nItem=手元の記事|%1|<p>本文です。</p>"
                                       "<p><a href=\"%2\">となり</a></p>\n")
                            .arg(a, b))
                           .toUtf8());
        BrowsingFixture::SetUp();
    }
};

TEST_F(LocalArticle, OpensNoFileThoughItsAddressIsOne)
{
    ASSERT_EQ(vm().m_news_s->Get_SourceList(), (QStringList{"朝刊", "手元"}));
    vm().Select_(1, true, true, false);
    vm().Entry(false, false);
    vm().Select_(2, true, true, false);
    vm().Entry(false, false);
    vm().Select_(1, true, true, false);
    vm().Entry(false, false);
    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    ASSERT_EQ(vm().Get_KijiTitle(), QStringLiteral("手元の記事"));
    const qint32 link = lineWith("となり");
    ASSERT_GT(link, 0);
    EXPECT_EQ(enterOn(link), QStringList{"このアドレスは開けません"});
    EXPECT_FALSE(vm().IsBrowser());
    EXPECT_EQ(lineWith("秘密です"), 0);
}

} // namespace
