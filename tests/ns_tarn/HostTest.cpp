#include "SiteSourceFixture.h"

#include "platform/TextFile.h"
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTest>

namespace {

using SiteHost = SiteSourceTest;

const QString kSampleBase = QStringLiteral("BaseURL=https://news.example.jp/");

TEST(SitePlugin, ConformsToTheInterface)
{
    EXPECT_THAT(PluginConformance::checkLibrary(QStringLiteral(TOLVANE_NS_TARN), ISourcePlugin::Kind::RuleFile),
                ::testing::IsEmpty());
}

// The shipped sample is named so that nothing loads it by itself; copied into param/ it is a source.
TEST_F(SiteHost, TheSampleRuleFileCopiedIntoParamIsASource)
{
    ASSERT_NO_FATAL_FAILURE(copySample(QStringLiteral(TOLVANE_DATA "/sample_site.param"),
                                       QStringLiteral("ns_sample.param"), kSampleBase,
                                       QStringLiteral("BaseURL=") + base()));
    data.writeFile(
        QStringLiteral("param/ns_broken.param"),
        "[NewsSource]\nSourceName=壊れた\n[Category]\nCategory1=a,http://a/\n[NewsURL_RegExp]\nCategory1=(\n");
    data.writeFile(QStringLiteral("param/ns_empty.param"), "[NewsSource]\nSourceName=空\n");
    server.on(
        "/national/index.html",
        HttpScript().body("<ul><li><a href=\"national/1.html\">大雨&amp;強風</a> <span class=\"date\">5/1</span></li>\n"
                          "<li><a href=\"https://other.example.jp/2\">選挙</a><span class=\"date\"></span></li></ul>"));
    server.on("/national/1.html", HttpScript().body("<html><div class=\"article-body\">各地で雨が続きます。（写真）"
                                                    "<span class=\"ad\">広告</span>早めの備えを。</div></html>"));

    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN), program.filePath(QStringLiteral("ns_tarn.so"))));
    HostHooks::setFatalMessage([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));

    // The broken file told the user once and was dropped; the empty one silently.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "壊れたモジュールの記事URL等を抜き出す正規表現のCategory1に文法エラーがあります")});
    ASSERT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_ModuleName(1), QStringLiteral("sample"));
    EXPECT_EQ(host.Get_SourceName(1), QStringLiteral("サンプル新聞"));
    ASSERT_EQ(host.Get_CategoryNum(1, QString()), 2);
    EXPECT_EQ(host.Get_CategoryNames(1), (QStringList{"国内", "国際"}));
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 2);
    EXPECT_EQ(host.Get_Title(1, 1, 1), QStringLiteral("大雨&強風"));
    EXPECT_EQ(host.Get_NewsList(1, 1).size(), 2);
    EXPECT_TRUE(host.Get_NewsList(1, 1).at(0).endsWith(QStringLiteral("大雨&強風 (5/1)")));
    EXPECT_TRUE(host.Get_NewsList(1, 1).at(1).endsWith(QStringLiteral("選挙")));
    EXPECT_EQ(host.Get_URL(1, 1, 2), QStringLiteral("https://other.example.jp/2"));
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("\r\n各地で雨が続きます。早めの備えを。"));
    EXPECT_EQ(host.Get_URL(1, 1, 1), base() + QStringLiteral("national/1.html"));
    EXPECT_EQ(host.IsRead(1, 1, 1), 1);
    // The page the host copies for the user.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return TextFile::read(data.filePath(QStringLiteral("html.txt"))).value_or(QString()).contains(u"早めの備えを");
    }));
    HostHooks::reset();
}

} // namespace
