/*
 * Checks the inline-article plugin as a library. First, it must pass the interface conformance
 * check. Second, a host loading it from a program folder must turn a rule file copied into param/
 * into one working source. Along the way the host leaves out a rule file whose expression fails to
 * compile and reports it once, and articles are answered from the category page already read.
 */
#include "InlineArticleFixture.h"

#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>

#include <QFile>

namespace {

using InlineArticleHost = InlineArticleTest;

const QString kSampleList = QStringLiteral("https://town.example.jp/index.html");

TEST(InlineArticlePlugin, ConformsToTheInterface)
{
    // An empty problem list means the library conforms.
    EXPECT_THAT(PluginConformance::checkLibrary(QStringLiteral(TOLVANE_NS_TARN3), ISourcePlugin::Kind::RuleFile),
                ::testing::IsEmpty());
}

// The shipped sample is named so that nothing loads it by itself; copied into param/ it is a source.
TEST_F(InlineArticleHost, TheSampleRuleFileCopiedIntoParamIsASource)
{
    ASSERT_NO_FATAL_FAILURE(copySample(QStringLiteral(TOLVANE_DATA "/sample_inline_article.param3"),
                                       QStringLiteral("ns_sample.param3"), kSampleList,
                                       base() + QStringLiteral("index.html")));
    // Its Category expression does not compile, so the host reports it and leaves it out, and only
    // one source remains.
    data.writeFile(QStringLiteral("param/ns_broken.param3"), "[NewsSource]\nSourceName=壊れた\n[Category]\nRegExp=[\n");
    server.on("/index.html", HttpScript().body("<ul><li class=\"genre\"><a href=\"town/\">まち</a></li></ul>"));
    server.on("/town/", HttpScript().body("<div class=\"articles\"><h2>祭り&amp;花火</h2>\n<div class=\"text\">"
                                          "今夜、花火が上がります。<br>（写真）雨天中止。</div>\n"
                                          "<hr class=\"separator\">\n<hr class=\"separator\"><h2>工事</h2><div "
                                          "class=\"text\">橋の工事が始まります。</div><div class=\"footer\">"));

    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN3), program.filePath(QStringLiteral("ns_tarn3.so"))));
    HostHooks::setFatalMessage([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
    // Starting the host downloads nothing.
    EXPECT_TRUE(server.requests().isEmpty());

    EXPECT_EQ(messages,
              QStringList{QStringLiteral("壊れたモジュールのCategoryセクションの正規表現に文法エラーがあります")});
    ASSERT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_ModuleName(1), QStringLiteral("sample"));
    EXPECT_EQ(host.Get_SourceName(1), QStringLiteral("記事一体型の見本新聞"));
    EXPECT_EQ(host.Get_CategoryNames(1), QStringList{"まち"});
    // Make_NewsList answers an optional; true means the list was built.
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 2);
    EXPECT_EQ(host.Get_Title(1, 1, 1), QStringLiteral("祭り&花火"));
    // Contents come from the stored articles, so the request count must not change.
    const qsizetype requests = server.requests().size();
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("\r\n今夜、花火が上がります。\n雨天中止。"));
    EXPECT_EQ(host.Get_Contents(1, 1, 2), QStringLiteral("\r\n橋の工事が始まります。"));
    EXPECT_EQ(server.requests().size(), requests);
    // An article's URL is its category page.
    EXPECT_EQ(host.Get_URL(1, 1, 2), base() + QStringLiteral("town/"));
    // After its contents were fetched, the first article counts as read.
    EXPECT_EQ(host.IsRead(1, 1, 1), 1);
    // Restores the default hooks so the failure hook does not outlive this test.
    HostHooks::reset();
}

} // namespace
