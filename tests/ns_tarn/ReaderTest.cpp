#include "platform/AnsiCodec.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn/CModuleParam.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The rule reader over a file written by each test, with its messages recorded.
class SiteRules : public ::testing::Test
{
protected:
    SiteRules()
    {
        PluginMessages::setHandler([this](const QString &title, const QString &text) {
            EXPECT_EQ(title, QStringLiteral("Tidewell"));
            messages << text;
        });
    }
    ~SiteRules() override { PluginMessages::setHandler({}); }

    bool read(const QString &text) { return readBytes(text.toUtf8()); }
    bool readBytes(const QByteArray &bytes)
    {
        data.writeFile(QStringLiteral("ns_site.param"), bytes);
        return param.InitInstance(data.filePath(QStringLiteral("ns_site.param")));
    }
    QStringList urls(qint16 category) const
    {
        QStringList list;
        for (qint16 i = 1; i <= param.Get_CategoryURLNum(category); ++i)
            list << param.Get_CategoryURL(category, i);
        return list;
    }
    QStringList pairs(qint16 category) const
    {
        QStringList list;
        for (qint16 i = 1; i <= param.Get_ContentsKeyNum(category); ++i)
            list << param.Get_ContentsStartKey(category, i) + QStringLiteral("|") +
                        param.Get_ContentsEndKey(category, i);
        return list;
    }
    QStringList rules(qint16 category) const
    {
        QStringList list;
        for (qint16 i = 1; i <= param.Get_ReplaceNum(category); ++i)
            list << param.Get_ReplaceFromKey(category, i) + QStringLiteral("|") + param.Get_ReplaceToKey(category, i);
        return list;
    }

    TempDataFolder data;
    CModuleParam param;
    QStringList messages;
};

TEST_F(SiteRules, ReadsTheSourceAndItsCategories)
{
    ASSERT_TRUE(read(QStringLiteral("# a site\r\n"
                                    "SourceName=before any header\r\n"
                                    "[NewsSource]\r\n"
                                    "SourceName=  朝日  \r\n"
                                    "SortType= 2\r\n"
                                    "[Category]\r\n"
                                    "Category1=early,list.html\r\n"
                                    "[NewsSource]\r\n"
                                    "BaseURL= http://news.example/ \r\n"
                                    "[Category]\r\n"
                                    "Category3=国際/海外:最新,world.html,HTTP://other.example/w,File:///tmp/w.html,\r\n"
                                    "category1=second,more.html\r\n"
                                    "Category007=seven,https://news.example/7\r\n"
                                    "Category0=none,x.html\r\n"
                                    "Category4=no url\r\n")));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("朝日"));
    EXPECT_EQ(param.Get_BaseURL(), QStringLiteral("http://news.example/"));
    EXPECT_EQ(param.Get_SortType(), QStringLiteral("2"));
    EXPECT_EQ(param.Get_CategoryNum(), 7);
    // The second line for a category names it anew and adds its URLs after the first line's; a URL
    // read before the base URL stays as written.
    EXPECT_EQ(param.Get_CategoryName(1), QStringLiteral("second"));
    EXPECT_EQ(urls(1), (QStringList{"list.html", "http://news.example/more.html"}));
    EXPECT_EQ(param.Get_CategoryName(3), QStringLiteral("国際_海外_最新"));
    EXPECT_EQ(urls(3), (QStringList{"http://news.example/world.html", "HTTP://other.example/w", "File:///tmp/w.html",
                                    "http://news.example/"}));
    // Gaps have no name and no URL.
    EXPECT_EQ(param.Get_CategoryName(2), QString());
    EXPECT_EQ(param.Get_CategoryURLNum(2), 0);
    EXPECT_EQ(param.Get_CategoryName(7), QStringLiteral("seven"));
    EXPECT_EQ(param.Get_CategoryName(4), QString());
    EXPECT_EQ(param.Get_CategoryName(0), QString());
    EXPECT_EQ(param.Get_CategoryName(8), QString());
    EXPECT_EQ(param.Get_CategoryURL(1, 3), QString());
    EXPECT_EQ(param.Get_CategoryURL(1, 0), QString());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SiteRules, HeadersCountOnlyAsWritten)
{
    ASSERT_TRUE(read(QStringLiteral("[NewsSource]\n"
                                    "SourceName=site\n"
                                    "[Category]\n"
                                    "Category1=one,http://a/\n"
                                    "[NewsURL]  \n"
                                    "Category1=$1\n"
                                    "[newstitle]\n"
                                    "Category1=lower case header: still [NewsURL]\n"
                                    "[NewsTitle] remark\n"
                                    "Category1=a remark after it: still [NewsURL]\n"
                                    " [NewsTitle]\n"
                                    "Category1=an indented header: still [NewsURL]\n"
                                    "[NewsSource]\n"
                                    " # an indented comment is a key line\n"
                                    " SourceName=indented key\n")));
    EXPECT_EQ(param.Get_URLPart(1), QStringLiteral("an indented header: still [NewsURL]"));
    EXPECT_EQ(param.Get_TitlePart(1), QString());
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("site"));
}

TEST_F(SiteRules, AllCategoryFillsNamedCategoriesStillEmptyAsItIsRead)
{
    ASSERT_TRUE(read(QStringLiteral("[NewsURL_RegExp]\n"
                                    "AllCategory=before any category\n"
                                    "[Category]\n"
                                    "Category1=one,http://a/\n"
                                    "Category2=two,http://a/\n"
                                    "Category4=four,http://a/\n"
                                    "[NewsURL_RegExp]\n"
                                    "Category2=own(.*)\n"
                                    "AllCategory=all(.*)\n"
                                    "Category4=replaced(.*)\n"
                                    "AllCategory=second(.*)\n"
                                    "[NewsDate]\n"
                                    "Category1=\n"
                                    "AllCategory=$3\n"
                                    "[NewsTitle]\n"
                                    "Category1=\n"
                                    "[Category]\n"
                                    "Category5=later,http://a/\n")));
    EXPECT_EQ(param.Get_RegExp(1), QStringLiteral("all(.*)"));
    EXPECT_EQ(param.Get_RegExp(2), QStringLiteral("own(.*)"));
    // An unnamed gap and a category defined later are passed by.
    EXPECT_EQ(param.Get_RegExp(3), QString());
    EXPECT_EQ(param.Get_RegExp(4), QStringLiteral("replaced(.*)"));
    EXPECT_EQ(param.Get_RegExp(5), QString());
    EXPECT_EQ(param.Get_DatePart(1), QStringLiteral("$3"));
    EXPECT_EQ(param.Get_DatePart(2), QStringLiteral("$3"));
    // A numbered title line needs a value.
    EXPECT_EQ(param.Get_TitlePart(1), QString());
}

TEST_F(SiteRules, KeyPairs)
{
    struct Case {
        const char *name;
        QString lines;
        QStringList one;
        QStringList two;
    };
    const Case cases[] = {
        {"a single comma is a pair of empty keys", "Category1=,", {"|"}, {}},
        {"AllCategory without comma is ignored", "AllCategory=abc\nAllCategory=", {}, {}},
        {"AllCategory splits at its first comma", "AllCategory=a,b,c", {"a|b,c"}, {"a|b,c"}},
        {"AllCategory, then a numbered line", "AllCategory=x,y\nCategory1=s,e", {"s|e"}, {"x|y"}},
        {"a numbered line, then AllCategory", "Category1=s,e\nAllCategory=x,y", {"s|e"}, {"x|y"}},
        {"pairs add up", "Category2=a,b\nCategory02=c,d\nAllCategory=x,y", {"x|y"}, {"a|b", "c|d"}},
        {"a second comma spoils the number", "Category1=a,b,c", {}, {}},
        {"escapes decoded when handed out", "Category1=\\r\\n<p>,\\t", {"\r\n<p>|\t"}, {}},
        {"a category not defined", "Category3=a,b", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(QStringLiteral("[Category]\nCategory1=one,http://a/\nCategory2=two,http://a/\n"
                                        "[NewsBodyStartEnd]\n") +
                         c.lines + QStringLiteral("\n")));
        EXPECT_EQ(pairs(1), c.one);
        EXPECT_EQ(pairs(2), c.two);
    }
}

TEST_F(SiteRules, ReplaceRules)
{
    struct Case {
        const char *name;
        QString lines;
        QStringList one;
        QStringList two;
    };
    const Case cases[] = {
        {"an escaped slash", "Category1=/a\\/b/c/", {"a/b|c"}, {}},
        {"an empty replacement", "Category1=/x//", {"x|"}, {}},
        {"without three slashes no rule", "Category1=/x/\nCategory2=x", {}, {}},
        {"an empty value keeps AllCategory away", "AllCategory=/a/b/\nCategory1=", {}, {"a|b"}},
        {"own rules replace AllCategory's",
         "AllCategory=/a/b/\nCategory1=/c/d/\nAllCategory=/e/f/",
         {"c|d"},
         {"a|b", "e|f"}},
        {"escapes decoded when read", "Category1=/\\t//\nCategory1=/\\r\\n/<br>/", {"\t|", "\r\n|<br>"}, {}},
        {"AllCategory needs the rule form", "AllCategory=x", {}, {}},
        {"text around the rule stays", "Category1=(/a/b/)", {"(a)|(b)"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(QStringLiteral("[Category]\nCategory1=one,http://a/\nCategory2=two,http://a/\n"
                                        "[NewsBodyReplace]\n") +
                         c.lines + QStringLiteral("\n")));
        EXPECT_EQ(rules(1), c.one);
        EXPECT_EQ(rules(2), c.two);
    }
}

TEST_F(SiteRules, AnItemPatternThatDoesNotCompileStopsWithOneMessage)
{
    struct Case {
        const char *name;
        QString lines;
        QString message;
    };
    const Case cases[] = {
        {"numbered, with leading zeros", "Category1=ok\nCategory2=fine\nCategory007=([a-z]",
         "朝刊モジュールの記事URL等を抜き出す正規表現のCategory7に文法エラーがあります"},
        {"for a category not defined", "Category9=(",
         "朝刊モジュールの記事URL等を抜き出す正規表現のCategory9に文法エラーがあります"},
        {"AllCategory", "AllCategory=a)",
         "朝刊モジュールの記事URL等を抜き出す正規表現のAllCategoryに文法エラーがあります"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(read(QStringLiteral("[NewsSource]\nSourceName=朝刊\n[Category]\nCategory1=one,http://a/\n"
                                         "[NewsURL_RegExp]\n") +
                          c.lines + QStringLiteral("\nCategory1=(\n")));
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // The source name comes later in the file: the message names no source.
    messages.clear();
    data.writeFile(QStringLiteral("late.param"), QStringLiteral("[Category]\nCategory1=one,http://a/\n"
                                                                "[NewsURL_RegExp]\nCategory1=(\n"
                                                                "[NewsSource]\nSourceName=朝刊\n")
                                                     .toUtf8());
    CModuleParam fresh;
    EXPECT_FALSE(fresh.InitInstance(data.filePath(QStringLiteral("late.param"))));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("モジュールの記事URL等を抜き出す正規表現のCategory1に文法エラーがあります")});
}

TEST_F(SiteRules, FilesThatDefineNothing)
{
    EXPECT_FALSE(read(QStringLiteral("[NewsSource]\nSourceName=x\n[Category]\nCategory0=zero,http://a/\n")));
    EXPECT_EQ(param.Get_CategoryNum(), 0);
    EXPECT_FALSE(param.InitInstance(data.filePath(QStringLiteral("missing.param"))));
    EXPECT_FALSE(param.InitInstance(data.path()));
    EXPECT_FALSE(readBytes(QByteArray()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SiteRules, ReadsShiftJisAndKeepsOldNamesOnASecondRead)
{
    const QString text = QStringLiteral("[NewsSource]\r\nSourceName=毎日新聞\r\nBaseURL=http://a/\r\n[Category]\r\n"
                                        "Category1=政治,p.html\r\n[NewsBodyStartEnd]\r\nCategory1=<!-- 本文 -->,―\r\n");
    const QByteArray sjis = AnsiCodec::toAnsi(text);
    ASSERT_NE(sjis, text.toUtf8());
    ASSERT_TRUE(readBytes(sjis));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("毎日新聞"));
    EXPECT_EQ(param.Get_CategoryName(1), QStringLiteral("政治"));
    EXPECT_EQ(pairs(1), QStringList{QStringLiteral("<!-- 本文 -->|―")});

    // Read again: the categories start afresh, the names stay until lines replace them.
    ASSERT_TRUE(read(QStringLiteral("[Category]\nCategory2=two,x.html\n")));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("毎日新聞"));
    EXPECT_EQ(param.Get_CategoryNum(), 2);
    EXPECT_EQ(param.Get_CategoryName(1), QString());
    EXPECT_EQ(urls(2), QStringList{QStringLiteral("http://a/x.html")});
}

} // namespace
