/*
 * Feeds category-list rule files to CModuleParam and checks what it keeps. Each test writes text
 * through read(), which overwrites one file in a temporary data folder and calls InitInstance on
 * it. The getters are then compared with expected values, and list, body and replace entries are
 * read back by 1-based index. The fixture routes PluginMessages into a list and clears it before
 * every read, so each check on messages covers that reading only. A refused list URL makes
 * InitInstance answer false with no message, while an expression that fails to compile answers
 * false with exactly one.
 */
#include "plugins/kit/PluginMessages.h"
#include "plugins/ns_tarn2/CModuleParam.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using CategoryList::CModuleParam;

class CategoryListRules : public ::testing::Test
{
protected:
    CategoryListRules()
    {
        // Every message must carry this plugin title; only the text is kept for comparison.
        PluginMessages::setHandler([this](const QString &title, const QString &text) {
            EXPECT_EQ(title, QStringLiteral("Tidewell"));
            messages << text;
        });
    }
    // The handler captures this fixture, so it is removed before the fixture goes away and no
    // later test can call into a dead object.
    ~CategoryListRules() override { PluginMessages::setHandler({}); }

    bool read(const QString &text)
    {
        // Clearing first keeps a failed case's message from leaking into the next case of a loop.
        messages.clear();
        // The same name every time, so each call replaces the previous rule text, written as
        // UTF-8.
        data.writeFile(QStringLiteral("param/ns_rules.param2"), text.toUtf8());
        return param.InitInstance(data.filePath(QStringLiteral("param/ns_rules.param2")));
    }
    QStringList listUrls() const
    {
        QStringList urls;
        // Indices run from 1 up to Get_ListNum inclusive; index 0 is out of range.
        for (qint32 i = 1; i <= param.Get_ListNum(); ++i)
            urls << param.Get_CategoryListURL(i);
        return urls;
    }

    TempDataFolder data;
    CModuleParam param;
    QStringList messages;
};

TEST_F(CategoryListRules, ReadsEveryKeyOfItsSection)
{
    // Both Title lines before [News] are dropped: one comes before any header and one sits in
    // [NewsSource], and only the [News] Title reaches Get_NewsTitle. The empty ListURL= line adds
    // no entry.
    ASSERT_TRUE(read(QStringLiteral("# comment\r\n"
                                    "Title=before any header\r\n"
                                    "[NewsSource]\r\n"
                                    "SourceName=  カテゴリ新聞  \r\n"
                                    "SortType=2\r\n"
                                    "Title=in the wrong section\r\n"
                                    "[Category]\r\n"
                                    "ListURL=http://a.example/list1.html,,http://a.example/list2.html\r\n"
                                    "ListURL=\r\n"
                                    "ListURL=file:///tmp/l.html,HTTPS://b.example/?x=1\r\n"
                                    "RegExp=<a href=\"([^\"]+)\">([^<]+)</a>\r\n"
                                    "URL=$1\r\n"
                                    "Name=$2\r\n"
                                    "[News]\r\n"
                                    "RegExp=<li>(.*)</li>\r\n"
                                    "Title= $2 \r\n"
                                    "URL=/n/$1\r\n"
                                    "Date=$3\r\n"
                                    "[Body]\r\n"
                                    "StartEnd=<p>,</p>\r\n"
                                    "[Replace]\r\n"
                                    "/&amp;/and/\r\n")));
    // Blanks around a value are trimmed, as with the News title " $2 " below.
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("カテゴリ新聞"));
    EXPECT_EQ(param.Get_SortType(), QStringLiteral("2"));
    // Two commas in a row give no empty URL; each line appends, in file order.
    EXPECT_EQ(listUrls(), (QStringList{"http://a.example/list1.html", "http://a.example/list2.html",
                                       "file:///tmp/l.html", "HTTPS://b.example/?x=1"}));
    EXPECT_EQ(param.Get_CategoryRegExp(), QStringLiteral("<a href=\"([^\"]+)\">([^<]+)</a>"));
    // URL= means one thing in [Category], another in [News].
    EXPECT_EQ(param.Get_CategoryURL(), QStringLiteral("$1"));
    EXPECT_EQ(param.Get_NewsURL(), QStringLiteral("/n/$1"));
    EXPECT_EQ(param.Get_CategoryName(), QStringLiteral("$2"));
    EXPECT_EQ(param.Get_NewsRegExp(), QStringLiteral("<li>(.*)</li>"));
    EXPECT_EQ(param.Get_NewsTitle(), QStringLiteral("$2"));
    EXPECT_EQ(param.Get_NewsDate(), QStringLiteral("$3"));
    // The single StartEnd line gives the only body pair.
    ASSERT_EQ(param.Get_BodyNum(), 1);
    EXPECT_EQ(param.Get_ReplaceNum(), 1);
    EXPECT_EQ(param.Get_ReplaceTo(1), QStringLiteral("and"));
    // Out of range answers "".
    EXPECT_EQ(param.Get_CategoryListURL(0), QString());
    EXPECT_EQ(param.Get_CategoryListURL(5), QString());
    EXPECT_EQ(param.Get_BodyStart(2), QString());
    EXPECT_EQ(param.Get_ReplaceFrom(-1), QString());
    // None of the dropped lines produces a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CategoryListRules, ListPageUrlsMustBeHttpHttpsOrFile)
{
    struct Case {
        const char *list;
        bool accepted;
    };
    const Case cases[] = {
        {"HTTP://x/", true},
        {"https://x/a?b", true},
        {"file://x/", true},
        {"file:///C:/x", true},
        {"ftp://x/", false},
        {"http:/x/", false},
        {"http://a/, http://b/", false}, // the space after the comma stays in the second URL
        {"javascript:alert(1)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(read(QStringLiteral("[Category]\r\nListURL=") + QString::fromLatin1(c.list)), c.accepted);
        // A refused URL makes the read answer false without any message.
        EXPECT_TRUE(messages.isEmpty());
    }
    // No list page at all is no error: the source finds no category.
    EXPECT_TRUE(read(QStringLiteral("[NewsSource]\r\nSourceName=x\r\n")));
    EXPECT_EQ(param.Get_ListNum(), 0);
}

TEST_F(CategoryListRules, HeadersAndKeysCountOnlyAsWritten)
{
    struct Case {
        const char *lines;
        const char *sourceName;
        qint32 pairs;
    };
    // Each case sits under [NewsSource]. When a header is not taken, the StartEnd line stays in
    // [NewsSource], where it is ignored, so the pair count shows whether [Body] switched. Blanks
    // after the bracket are allowed; a leading blank, lower case, trailing text or a missing
    // bracket are not. Keys count only in their exact case, at the start of the line, with '='
    // right after them. A later SourceName replaces an earlier one.
    const Case cases[] = {
        {"[Body]   \r\nStartEnd=a,b", "", 1},
        {" [Body]\r\nStartEnd=a,b", "", 0},
        {"[body]\r\nStartEnd=a,b", "", 0},
        {"[Body] x\r\nStartEnd=a,b", "", 0},
        {"[Body\r\nStartEnd=a,b", "", 0},
        {"sourcename=X\r\n SourceName=Y\r\nSourceName =Z", "", 0},
        {"SourceName=A\r\nSourceName=B", "B", 0},
        {"#[Body]\r\nStartEnd=a,b", "", 0},
        {" #SourceName=C", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(read(QStringLiteral("[NewsSource]\r\n") + QString::fromUtf8(c.lines) + QStringLiteral("\r\n")));
        EXPECT_EQ(param.Get_SourceName(), QString::fromUtf8(c.sourceName));
        EXPECT_EQ(param.Get_BodyNum(), c.pairs);
    }
}

TEST_F(CategoryListRules, StartEndSplitsAtTheFirstCommaAndDropsTheOthers)
{
    struct Case {
        const char *value;
        const char *start;
        const char *end;
    };
    // The start key is everything before the first comma, untrimmed, and the end key is the rest
    // with every further comma removed. For example, "AB,CD,EF" gives "AB" and "CDEF", and
    // "<p>,,</p>" gives "<p>" and "</p>".
    const Case cases[] = {
        {"AB,CD", "AB", "CD"}, {"AB,CD,EF", "AB", "CDEF"}, {" AB ,CD ", " AB ", "CD "},
        {",CD", "", "CD"},     {"AB,", "AB", ""},          {"<p>,,</p>", "<p>", "</p>"},
    };
    // The leading "ABCD" has no comma, so it is skipped and pair i lines up with cases[i - 1].
    QString text = QStringLiteral("[Body]\r\nStartEnd=ABCD\r\n");
    for (const Case &c : cases)
        text += QStringLiteral("StartEnd=") + QString::fromUtf8(c.value) + QStringLiteral("\r\n");
    ASSERT_TRUE(read(text));
    // The value without a comma is ignored.
    ASSERT_EQ(param.Get_BodyNum(), qint32(std::size(cases)));
    for (qint32 i = 1; i <= param.Get_BodyNum(); ++i) {
        SCOPED_TRACE(cases[i - 1].value);
        EXPECT_EQ(param.Get_BodyStart(i), QString::fromUtf8(cases[i - 1].start));
        EXPECT_EQ(param.Get_BodyEnd(i), QString::fromUtf8(cases[i - 1].end));
    }
}

TEST_F(CategoryListRules, ReplaceRules)
{
    struct Case {
        const char *line;
        const char *from; // nullptr: ignored
        const char *to;
    };
    // A rule has the form /from/to/, with \/ for a literal slash and \t, \r, \n decoded. A line
    // without that form ("abc", blanks only) or with an empty from-part is dropped, so three of
    // the nine cases give nothing. Expression syntax and $1 references pass through unchanged.
    const Case cases[] = {
        {"/a\\/b/c/", "a/b", "c"},      {"/abc//", "abc", ""},     {"//x/", nullptr, nullptr},
        {"abc", nullptr, nullptr},      {"   ", nullptr, nullptr}, {"/x/\\t/", "x", "\t"},
        {"/\\r\\n/\\n/", "\r\n", "\n"}, {"  /a/b/", "  a", "  b"}, {"/(\\d+)円/$1 yen/", "(\\d+)円", "$1 yen"},
    };
    QString text = QStringLiteral("[Replace]\r\n");
    for (const Case &c : cases)
        text += QString::fromUtf8(c.line) + QStringLiteral("\r\n");
    ASSERT_TRUE(read(text));
    // The expected lists hold only the accepted cases, in file order.
    QStringList expectedFrom, expectedTo, from, to;
    for (const Case &c : cases) {
        if (c.from) {
            expectedFrom << QString::fromUtf8(c.from);
            expectedTo << QString::fromUtf8(c.to);
        }
    }
    for (qint32 i = 1; i <= param.Get_ReplaceNum(); ++i) {
        from << param.Get_ReplaceFrom(i);
        to << param.Get_ReplaceTo(i);
    }
    EXPECT_EQ(from, expectedFrom);
    EXPECT_EQ(to, expectedTo);
}

TEST_F(CategoryListRules, AnExpressionThatDoesNotCompileStopsTheReadingWithOneMessage)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // A message names whatever SourceName was read before the bad line. That is "S" in the first
    // case even though T follows, and nothing in the second, where [News] comes first. A replace
    // rule is numbered among the accepted ones, so //bad/ is not counted and /(/x/ is the third.
    const Case cases[] = {
        {"[NewsSource]\r\nSourceName=S\r\n[Category]\r\nRegExp=(\r\n[NewsSource]\r\nSourceName=T",
         "SモジュールのCategoryセクションの正規表現に文法エラーがあります"},
        {"[News]\r\nRegExp=[a\r\n[NewsSource]\r\nSourceName=S",
         "モジュールのNewsセクションの正規表現に文法エラーがあります"},
        {"[NewsSource]\r\nSourceName=S\r\n[Replace]\r\n/a/b/\r\n//bad/\r\n/c/d/\r\n/(/x/\r\n/e/f/",
         "SモジュールのNewsセクションの3番目の本文置換表現に文法エラーがあります"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(read(QString::fromUtf8(c.text)));
        // Exactly one message, even when later lines would also fail.
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
    }
    // The reading stopped there: nothing after the bad line was read.
    EXPECT_EQ(param.Get_ReplaceNum(), 2);

    // Expressions that match anything, one letter or nothing at all are valid.
    for (const char *pattern : {"(.*)", "a", ""}) {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(read(QStringLiteral("[Category]\r\nRegExp=") + QString::fromUtf8(pattern) +
                         QStringLiteral("\r\n[News]\r\nRegExp=") + QString::fromUtf8(pattern)));
        EXPECT_TRUE(messages.isEmpty());
        // The empty pattern is kept as an empty value, not refused.
        EXPECT_EQ(param.Get_NewsRegExp(), QString::fromUtf8(pattern));
    }
}

TEST_F(CategoryListRules, AFileThatCannotBeReadIsNoSource)
{
    // A missing file answers false, and so does a directory below; neither is reported through the
    // message handler.
    EXPECT_FALSE(param.InitInstance(data.filePath(QStringLiteral("param/missing.param2"))));
    // Writing a file inside ns_dir.param2 makes that path a directory.
    data.writeFile(QStringLiteral("param/ns_dir.param2/x"), "x");
    EXPECT_FALSE(param.InitInstance(data.filePath(QStringLiteral("param/ns_dir.param2"))));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CategoryListRules, ReadsShiftJisWithLineFeedsAndDropsAnEarlierReading)
{
    // This first reading leaves a source name and one replace rule behind.
    ASSERT_TRUE(read(QStringLiteral("[NewsSource]\r\nSourceName=old\r\n[Replace]\r\n/a/b/\r\n")));
    // "ニュース" in Shift_JIS, LF line ends.
    data.writeFile(QStringLiteral("param/ns_sjis.param2"),
                   "[NewsSource]\nSourceName=\x83\x6A\x83\x85\x81\x5B\x83\x58\n[Category]\nName=$1\n");
    // These bytes are not valid UTF-8 and end their lines with bare LF, yet every key is still
    // found.
    ASSERT_TRUE(param.InitInstance(data.filePath(QStringLiteral("param/ns_sjis.param2"))));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("ニュース"));
    EXPECT_EQ(param.Get_CategoryName(), QStringLiteral("$1"));
    // The second InitInstance starts from scratch: the earlier replace rule is gone.
    EXPECT_EQ(param.Get_ReplaceNum(), 0);
}

} // namespace
