/*
 * Copies two plug-in builds into the program folder and writes one rule file for each, both
 * pointed at a loopback server. The test then follows the user through menu choices from the
 * source list to an article. The first site's list download breaks off partway, so that source is
 * reported as a failure. The second site carries its articles inline in the category page, so
 * opening an article needs no further download.
 */
#include "MenuFixture.h"

#include "core/CStringTable.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

#include <QFile>

namespace {

// The category-list and inline-article plug-ins as built, each with one rule file pointed at a
// loopback site: what the user hears on the way to an article.
class RuleFileSourcesRoadTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        // An ASSERT failing in SetUp ends the setup, so no site or rule file is prepared for the
        // test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN3), program.filePath(QStringLiteral("ns_tarn3.so"))));
        // The category-list site's second list page breaks off: it has no categories yet.
        server.on("/a/lists.html", HttpScript().body("<a class=\"c\" href=\"c1.html\">国内</a>"));
        // The response claims 900 bytes but sends only a fragment, so this second list page breaks
        // off.
        server.on("/a/more.html", HttpScript().contentLength(900).body("<a class"));
        server.on("/b/lists.html", HttpScript().body("<a class=\"c\" href=\"c1.html\">暮らし</a>"));
        // The <hr> delimiter splits this page into two articles, 天気 and 交通, and the [Replace] rule
        // turns &lt;br&gt; into a line break.
        server.on("/b/c1.html", HttpScript().body("<main><h2>天気</h2><p>雨が降っています。&lt;br&gt;"
                                                  "明日は晴れるでしょう。</p><hr><h2>交通</h2><p>遅れ</p></main>"));
        // Each match makes a category, taking its address from group 1 and its name from group 2.
        const QString category =
            QStringLiteral("RegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nName=$2\n");
        // ListURL names two comma-separated pages, so this source's categories depend on both
        // downloads.
        data.writeFile(QStringLiteral("param/ns_a.param2"),
                       (QStringLiteral("[NewsSource]\nSourceName=一覧新聞\n[Category]\nListURL=") + server.url() +
                        QStringLiteral("a/lists.html,") + server.url() + QStringLiteral("a/more.html\n") + category)
                           .toUtf8());
        // Beyond the category list, this rule file adds article parts, fields and a replacement,
        // which makes the articles come from the category page itself.
        data.writeFile(QStringLiteral("param/ns_b.param3"),
                       (QStringLiteral("[NewsSource]\nSourceName=地元新聞\n[Category]\nListURL=") + server.url() +
                        QStringLiteral("b/lists.html\n") + category +
                        QStringLiteral("[NewsPart]\nStartEnd=<main>,</main>\nDelimiter=<hr>\n[News]\n"
                                       "RegExp=<h2>([^<]*)</h2><p>([^<]*)</p>\nTitle=$1\nBody=$2\n"
                                       "[Replace]\n/&lt;br&gt;/\\n/\n"))
                           .toUtf8());
        startQuietly();
    }

    LoopbackHttpServer server;
};

TEST_F(RuleFileSourcesRoadTest, ASourceWithoutCategoriesYetSaysSoAndAnInlineArticleOpensWithoutADownload)
{
    ASSERT_EQ(vm().m_news_s->Get_SourceList(), (QStringList{"一覧新聞", "地元新聞"}));
    // Item 1 of the main menu leads into the news source menu.
    EXPECT_EQ(choose(1).last(), QStringLiteral("ニュースソースメニューです"));
    // Nothing was downloaded at start.
    EXPECT_TRUE(server.requests().isEmpty());
    // No categories: said as a failure, and the source list stays for the user to try again.
    EXPECT_EQ(choose(1).last(), QStringLiteral("カテゴリリストのダウンロードに失敗しました"));
    EXPECT_EQ(vm().Get_MenuNo(), 1);

    EXPECT_EQ(choose(2).last(), QStringLiteral("カテゴリメニューです"));
    const QString connector = CStringTable::instance().Get_(2);
    // 暮らし's page gives two unread headlines, the first of which is 天気.
    EXPECT_EQ(choose(1).last(),
              QStringLiteral("記事一覧メニューです(未読2件)") + connector + QStringLiteral("1 [未読]天気"));
    const qsizetype requests = server.requests().size();
    said([&] { vm().Entry(false, false); });
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    const QStringList heard = readToTheEnd();
    // The replaced line break splits the body into two spoken lines.
    EXPECT_TRUE(heard.contains(QStringLiteral("雨が降っています。"))) << heard.join(u'|').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("明日は晴れるでしょう。")));
    // The article body came from the category page, so no request was added.
    EXPECT_EQ(server.requests().size(), requests);
    // Source 2, category 1, article 1 is now marked read.
    EXPECT_EQ(vm().m_news_s->IsRead(2, 1, 1), 1);
    EXPECT_TRUE(fatalHostMessages.isEmpty());
}

} // namespace
