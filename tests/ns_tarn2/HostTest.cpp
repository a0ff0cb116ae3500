/*
 * Tests the category-list plugin as the host loads it. The library is first checked against the
 * plugin interface. It is then copied into a throwaway program folder, where a CNewsSource finds
 * it and reads the .param2 rule files in param/. The tests follow a source through the host's
 * numbering, with source, category and headline each counted from 1. They check that loading
 * downloads nothing, that category counts stop at 32767, and that a failing list page leaves read
 * marks untouched.
 */
#include "CategoryListFixture.h"

#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>

#include <QFile>

namespace {

using CategoryListHost = CategoryListTest;

// The list URL written in the sample rule file; copySample swaps it for the loopback server's
// page.
const QString kSampleList = QStringLiteral("https://news.example.jp/categories.html");

TEST(CategoryListPlugin, ConformsToTheInterface)
{
    // An empty list of conformance problems means the library passes every check.
    EXPECT_THAT(PluginConformance::checkLibrary(QStringLiteral(TOLVANE_NS_TARN2), ISourcePlugin::Kind::RuleFile),
                ::testing::IsEmpty());
}

// The shipped sample is named so that nothing loads it by itself; copied into param/ it is a source.
TEST_F(CategoryListHost, TheSampleRuleFileCopiedIntoParamIsASource)
{
    ASSERT_NO_FATAL_FAILURE(copySample(QStringLiteral(TOLVANE_DATA "/sample_category_list.param2"),
                                       QStringLiteral("ns_sample.param2"), kSampleList,
                                       base() + QStringLiteral("categories.html")));
    // A News pattern with an unclosed group: this file gives the one error message below and is
    // not loaded.
    data.writeFile(QStringLiteral("param/ns_broken.param2"), "[NewsSource]\nSourceName=壊れた\n[News]\nRegExp=(\n");
    // A file with only an ftp list URL; it is not loaded either, and it adds no message.
    data.writeFile(QStringLiteral("param/ns_ftp.param2"), "[Category]\nListURL=ftp://example.jp/\n");
    server.on("/categories.html", HttpScript().body("<ul><li class=\"genre\"><a href=\"national/\">国内</a></li>\n"
                                                    "<li class=\"genre\"><a href=\"world/\">国際</a></li></ul>"));
    server.on("/national/", HttpScript().body("<a class=\"headline\" href=\"1.html\">大雨&amp;強風</a> <span "
                                              "class=\"date\">5/1</span>\n"));
    server.on("/national/1.html", HttpScript().body("<div class=\"article-body\">各地で雨が続きます。（写真）"
                                                    "<span class=\"ad\">広告</span>早めの備えを。</div>"));

    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))));
    // Turns the host's fatal messages into test failures; HostHooks::reset at the end undoes this.
    HostHooks::setFatalMessage([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
    // Loading the sources downloads nothing.
    EXPECT_TRUE(server.requests().isEmpty());

    EXPECT_EQ(messages,
              QStringList{QStringLiteral("壊れたモジュールのNewsセクションの正規表現に文法エラーがあります")});
    ASSERT_EQ(host.Get_Num(), 1);
    // The module name is the file name without its ns_ prefix and .param2 extension.
    EXPECT_EQ(host.Get_ModuleName(1), QStringLiteral("sample"));
    EXPECT_EQ(host.Get_SourceName(1), QStringLiteral("カテゴリ一覧の見本新聞"));
    ASSERT_EQ(host.Get_CategoryNum(1, QString()), 2);
    EXPECT_EQ(host.Get_CategoryNames(1), (QStringList{"国内", "国際"}));
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 1);
    // Character references in titles are decoded: "&amp;" becomes "&".
    EXPECT_EQ(host.Get_Title(1, 1, 1), QStringLiteral("大雨&強風"));
    // Each news list line ends with the title and the date in brackets.
    EXPECT_TRUE(host.Get_NewsList(1, 1).value(0).endsWith(QStringLiteral("大雨&強風(5/1)")));
    // The sample's body rules keep the two sentences and drop the photo note and the ad span.
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("\r\n各地で雨が続きます。早めの備えを。"));
    // Reading the contents marks the headline as read.
    EXPECT_EQ(host.IsRead(1, 1, 1), 1);
    HostHooks::reset();
}

// A list page naming more categories than a 16-bit count holds: the source keeps as many as it can
// carry, and the host reads every one of them and comes back.
TEST_F(CategoryListHost, CategoryCountsAtAndPastTheLimit)
{
    // Named counts above, at and one past the 16-bit limit all end with 32767 categories, the last
    // being n32767, so the ones past the limit are dropped from the end.
    for (const int named : {100000, 32768, 32767}) {
        SCOPED_TRACE(named);
        QByteArray list;
        list.reserve(named * 40);
        for (int i = 1; i <= named; ++i)
            list += category("c" + QByteArray::number(i) + ".html", "n" + QByteArray::number(i));
        serve("/top/lists.html", list);
        data.writeFile(QStringLiteral("param/ns_site.param2"), ruleText(Rules()).toUtf8());
        TestProgramFolder program;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))));
        CNewsSource host;
        host.setProgramFolder(program.path());
        ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
        ASSERT_EQ(host.Get_Num(), 1);
        const QStringList names = host.Get_CategoryNames(1);
        ASSERT_EQ(names.size(), 32767);
        EXPECT_EQ(names.last(), QStringLiteral("n32767"));
        EXPECT_EQ(host.Get_CategoryNum(1, QString()), 32767);
        EXPECT_EQ(host.Get_CategoryName(1, 32767), QStringLiteral("n32767"));
    }
}

// A source whose list page cannot be had yet has no categories, and no read mark is touched.
TEST_F(CategoryListHost, ASourceWhoseListPageFailsAnswersNoCategoryAndKeepsItsReadMarks)
{
    Rules r;
    data.writeFile(QStringLiteral("param/ns_site.param2"), ruleText(r).toUtf8());
    data.writeFile(QStringLiteral("data/site/Top.list"), "A\r\n");
    // A Content-Length of 900 with a two-byte body breaks the list download off.
    server.on("/top/lists.html", HttpScript().contentLength(900).body("<a"));
    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN2), program.filePath(QStringLiteral("ns_tarn2.so"))));
    CNewsSource host;
    host.setProgramFolder(program.path());
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
    ASSERT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_CategoryNum(1, QString()), 0);
    // One question, one search: a list host that never answers would otherwise cost its time-outs twice.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(host.Get_CategoryNames(1).isEmpty());
    // The read-mark file of a category not found now stays: a failed list page is no list without
    // Top.
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("data/site/Top.list"))));
    // Later the page answers, and the categories are there.
    serve("/top/lists.html", category("c1.html", "Top"));
    // The next question downloads the list page again and now finds the category.
    EXPECT_EQ(host.Get_CategoryNames(1), QStringList{"Top"});
}

} // namespace
