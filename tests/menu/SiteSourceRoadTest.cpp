#include "MenuFixture.h"

#include "core/CStringTable.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

#include <QFile>

namespace {

// The site source plug-in as built, with one rule file pointed at a loopback site: the user's road
// from the main menu to a headline and its article read aloud.
class SiteSourceRoadTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN), program.filePath(QStringLiteral("ns_tarn.so"))));
        server.on("/list.html", HttpScript().body("<ul><li><a href=\"a1.html\">天気</a><i>5/1</i></li>"
                                                  "<li><a href=\"a2.html\">交通</a><i></i></li></ul>"));
        server.on("/a1.html", HttpScript().body("<html><p>見出し</p><div id=\"body\"><p>雨が降っています。</p>"
                                                "<p>明日は晴れるでしょう。</p></div><p>広告</p></html>"));
        const QString rules = QStringLiteral("[NewsSource]\nSourceName=地元新聞\nBaseURL=") + server.url() +
                              QStringLiteral("\n[Category]\nCategory1=暮らし,list.html\n[NewsURL_RegExp]\n"
                                             "Category1=<a href=\"([^\"]*)\">([^<]*)</a><i>([^<]*)</i>\n"
                                             "[NewsURL]\nCategory1=$1\n[NewsTitle]\nCategory1=$2\n[NewsDate]\n"
                                             "Category1=$3\n[NewsBodyStartEnd]\nCategory1=<div id=\"body\">,</div>\n");
        data.writeFile(QStringLiteral("param/ns_site.param"), rules.toUtf8());
        startQuietly();
    }

    LoopbackHttpServer server;
};

TEST_F(SiteSourceRoadTest, AHeadlineOfARuleFileSourceIsReadAloud)
{
    ASSERT_EQ(vm().m_news_s->Get_SourceList(), QStringList{QStringLiteral("地元新聞")});
    EXPECT_EQ(choose(1).last(), QStringLiteral("ニュースソースメニューです"));
    EXPECT_EQ(choose(1).last(), QStringLiteral("カテゴリメニューです"));
    const QString connector = CStringTable::instance().Get_(2);
    EXPECT_EQ(choose(1).last(),
              QStringLiteral("記事一覧メニューです(未読2件)") + connector + QStringLiteral("1 [未読]天気 (5/1)"));
    EXPECT_EQ(vm().Get_Item(2), QStringLiteral("[未読]交通"));

    said([&] { vm().Entry(false, false); });
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(vm().Get_KijiTitle(), QStringLiteral("天気"));
    const QStringList heard = readToTheEnd();
    EXPECT_TRUE(heard.contains(QStringLiteral("雨が降っています。"))) << heard.join(u'|').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("明日は晴れるでしょう。")));
    EXPECT_FALSE(heard.join(QString()).contains(QStringLiteral("広告")));
    EXPECT_EQ(vm().m_news_s->IsRead(1, 1, 1), 1);
    EXPECT_TRUE(fatalHostMessages.isEmpty());
}

} // namespace
