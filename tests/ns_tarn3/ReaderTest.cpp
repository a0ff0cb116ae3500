/*
 * Feeds inline-article rule files to CModuleParam and checks what each of its five sections
 * yields, using a read() helper that overwrites one file and calls InitInstance. [NewsPart]
 * contributes part keys and a delimiter. Its StartEnd split differs from the category-list form:
 * the end key keeps its later commas. List URL checks and compile-error messages follow the
 * category-list rules.
 */
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn3/CModuleParam.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using InlineArticle::CModuleParam;

class InlineArticleRules : public ::testing::Test
{
protected:
    InlineArticleRules()
    {
        // Titles are not checked here; only message texts are kept.
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
    }
    // Removed before the fixture it captures goes away.
    ~InlineArticleRules() override { PluginMessages::setHandler({}); }

    bool read(const QString &text)
    {
        messages.clear();
        // One fixed file name, overwritten by each read.
        data.writeFile(QStringLiteral("param/ns_rules.param3"), text.toUtf8());
        return param.InitInstance(data.filePath(QStringLiteral("param/ns_rules.param3")));
    }

    TempDataFolder data;
    CModuleParam param;
    QStringList messages;
};

TEST_F(InlineArticleRules, ReadsTheFiveSections)
{
    // Title= inside [NewsPart] is not a key there and leaves the news title alone. The lines after
    // "[news]" and " [News]" stay under [Replace], where lines without the slash form are dropped.
    ASSERT_TRUE(read(QStringLiteral("[NewsSource]\r\nSourceName=インライン\r\nSortType=1\r\n"
                                    "[Category]\r\nListURL=http://a.example/l.html,,file:///tmp/l.html\r\n"
                                    "RegExp=<a href=\"([^\"]+)\">([^<]+)</a>\r\nURL=$1\r\nName=$2\r\n"
                                    "[NewsPart]\r\nStartEnd=AB,CD,EF\r\nStartEnd= AB ,CD\r\nStartEnd=,CD\r\n"
                                    "StartEnd=ABCD\r\nDelimiter=<hr>\r\nDelimiter= <br> \r\nTitle=not here\r\n"
                                    "[News]   \r\nRegExp=<h2>(.*)</h2>\r\nTitle=$1\r\nBody=$2<br>$3\r\n"
                                    "[Replace]\r\n/&amp;//\r\n"
                                    "[news]\r\nTitle=lower case header\r\n"
                                    " [News]\r\nBody=leading blank header\r\n")));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("インライン"));
    EXPECT_EQ(param.Get_SortType(), QStringLiteral("1"));
    // The empty entry between the two commas is dropped.
    ASSERT_EQ(param.Get_ListNum(), 2);
    EXPECT_EQ(param.Get_CategoryListURL(2), QStringLiteral("file:///tmp/l.html"));
    EXPECT_EQ(param.Get_CategoryURL(), QStringLiteral("$1"));
    EXPECT_EQ(param.Get_CategoryName(), QStringLiteral("$2"));
    // The start key ends at the first comma; the end key keeps the others. A value without one is ignored.
    ASSERT_EQ(param.Get_NewsPartNum(), 3);
    const QStringList starts{"AB", " AB ", ""};
    const QStringList ends{"CD,EF", "CD", "CD"};
    for (qint16 i = 1; i <= 3; ++i) {
        EXPECT_EQ(param.Get_NewsPartStart(i), starts.at(i - 1));
        EXPECT_EQ(param.Get_NewsPartEnd(i), ends.at(i - 1));
    }
    EXPECT_EQ(param.Get_NewsPartStart(4), QString());
    // The last delimiter counts, trimmed.
    EXPECT_EQ(param.Get_NewsPageDelimiter(), QStringLiteral("<br>"));
    // "[News]" with blanks after it switches; in lower case or after a blank it does not.
    EXPECT_EQ(param.Get_NewsRegExp(), QStringLiteral("<h2>(.*)</h2>"));
    EXPECT_EQ(param.Get_NewsTitle(), QStringLiteral("$1"));
    EXPECT_EQ(param.Get_NewsBody(), QStringLiteral("$2<br>$3"));
    // "/&amp;//" is a rule with an empty replacement.
    EXPECT_EQ(param.Get_ReplaceNum(), 1);
    EXPECT_EQ(param.Get_ReplaceTo(1), QString());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InlineArticleRules, ListPagesAndExpressionsAreCheckedAsForCategoryLists)
{
    struct Case {
        const char *list;
        bool accepted;
    };
    // The scheme may be in any case and needs two slashes after it; the blank after the comma
    // spoils the second entry.
    const Case cases[] = {{"HTTPS://x/", true},   {"file://x/a", true}, {"file:///x", true},
                          {"gopher://x/", false}, {"http:/x", false},   {"http://a/, http://b/", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(read(QStringLiteral("[Category]\r\nListURL=") + QString::fromLatin1(c.list)), c.accepted);
        EXPECT_TRUE(messages.isEmpty());
    }
    // No source name has been read when the Category expression fails, so the message starts
    // without one.
    EXPECT_FALSE(read(QStringLiteral("[Category]\r\nRegExp=(\r\n[NewsSource]\r\nSourceName=X")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("モジュールのCategoryセクションの正規表現に文法エラーがあります")});
    // Here X was read first and leads the message.
    EXPECT_FALSE(read(QStringLiteral("[NewsSource]\r\nSourceName=X\r\n[News]\r\nRegExp=a)")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("XモジュールのNewsセクションの正規表現に文法エラーがあります")});
    // The third accepted replace rule fails to compile and is numbered as the third.
    EXPECT_FALSE(read(QStringLiteral("[Replace]\r\n/a/b/\r\n/c/d/\r\n/[/x/")));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("モジュールのNewsセクションの3番目の本文置換表現に文法エラーがあります")});
    // An empty Category expression is accepted.
    EXPECT_TRUE(read(QStringLiteral("[News]\r\nRegExp=(.*)\r\n[Category]\r\nRegExp=")));
}

} // namespace
