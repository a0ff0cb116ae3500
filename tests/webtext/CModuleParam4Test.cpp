#include "webtext/CModuleParam4.h"
#include "core/GlobalState.h"
#include "platform/TextFile.h"
#include "support/TempDataFolder.h"
#include "webtext/WebTextHooks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace {

class FeedParamFile : public ::testing::Test
{
protected:
    FeedParamFile()
    {
        WebTextHooks::setMessageShower([this](const QString &text) { messages.append(text); });
    }
    ~FeedParamFile() override
    {
        WebTextHooks::reset();
        TextFile::failWritesForTesting(false);
    }

    QString path() const { return folder.filePath(QStringLiteral("param/ns_feed.param4")); }
    void makeParamFolder() const { folder.writeFile(QStringLiteral("param/other"), ""); }

    bool load(const QByteArray &bytes)
    {
        folder.writeFile(QStringLiteral("param/ns_feed.param4"), bytes);
        return param.InitInstance(path());
    }

    QByteArray saved() const { return folder.readFile(QStringLiteral("param/ns_feed.param4")); }

    QStringList rules() const
    {
        QStringList out;
        for (qint32 i = 1; i <= param.Get_ReplaceNum(); ++i)
            out << param.Get_ReplaceFrom(i) + QStringLiteral(" -> ") + param.Get_ReplaceTo(i);
        return out;
    }

    QStringList pairs() const
    {
        QStringList out;
        for (int i = 1; i <= param.Get_BodyNum(); ++i)
            out << param.Get_BodyStart(i) + QStringLiteral(" | ") + param.Get_BodyEnd(i);
        return out;
    }

    TempDataFolder folder;
    CModuleParam4 param;
    QStringList messages;
};

TEST_F(FeedParamFile, ReadsEverySectionAndKey)
{
    ASSERT_TRUE(load("# comment\r\n"
                     "SourceName=before any header\r\n"
                     "[NewsSource]\r\n"
                     "SourceName=  \xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9 \t \r\n"
                     "RSS=http://news.example/rss.xml\r\n"
                     "SortType= 2 \r\n"
                     "WebPage=1\r"
                     "rss=http://lower.example/\r\n"
                     " SourceName=indented\r\n"
                     "[body]\r\n"
                     "SourceName=  Later wins \t \r\n"
                     "[Body]  \r\n"
                     "StartEnd=<div class=\"main\">,</div>\r\n"
                     "StartEnd=abc\r\n"
                     "StartEnd= a , b,c\r\n"
                     "#StartEnd=x,y\r\n"
                     "[Replace]\n"
                     "/a\\/b/c/\n"
                     "/\\r\\n/ /\n"
                     "//x/\n"
                     "   \n"
                     "no rule here\n"
                     "/b/a/\n"
                     "/x&sla;y/\\t/\n"));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("Later wins \t"));
    EXPECT_EQ(param.Get_RSS(), QStringLiteral("http://news.example/rss.xml"));
    EXPECT_EQ(param.Get_SortType(), QStringLiteral("2"));
    EXPECT_EQ(param.Get_WebPageOption(), QStringLiteral("1"));
    EXPECT_EQ(pairs(), (QStringList{QStringLiteral("<div class=\"main\"> | </div>"), QStringLiteral(" a  |  b,c")}));
    EXPECT_EQ(rules(), (QStringList{QStringLiteral("a/b -> c"), QStringLiteral("\r\n ->  "), QStringLiteral("b -> a"),
                                    QStringLiteral("x/y -> \t")}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FeedParamFile, AcceptsOnlyAddressesWithAKnownScheme)
{
    struct Case {
        const char *rss;
        bool valid;
    } cases[] = {
        {"HTTP://news.example/", true},   {"https://a/", true},        {"feed://a/", true},
        {"file:///C:/feeds/a.xml", true}, {"ftp://a/b", true},         {"ftp:/x", false},
        {"gopher://a/", false},           {"news.example/rss", false}, {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rss);
        EXPECT_EQ(load(QByteArray("[NewsSource]\r\nSourceName=Test\r\nRSS=") + c.rss + "\r\n"), c.valid);
        EXPECT_EQ(param.Get_SourceName(), QStringLiteral("Test"));
    }
}

TEST_F(FeedParamFile, MissingFileIsEmptyAndSetValueCreatesIt)
{
    EXPECT_FALSE(param.InitInstance(path()));
    EXPECT_TRUE(param.Get_SourceName().isEmpty());
    EXPECT_EQ(param.Get_BodyNum(), 0);
    EXPECT_TRUE(param.Get_BodyStart(1).isEmpty());
    EXPECT_TRUE(param.Get_ReplaceFrom(0).isEmpty());

    // Registration: the folder exists, the file does not.
    makeParamFolder();
    EXPECT_FALSE(param.Set_Value(QString(), QStringLiteral("http://a/"), QString(), QString(), QString()));
    EXPECT_FALSE(param.Set_Value(QStringLiteral("A"), QString(), QString(), QString(), QString()));
    EXPECT_FALSE(QFile::exists(path()));

    ASSERT_TRUE(param.Set_Value(QStringLiteral("天気(RSS2.0)"), QStringLiteral("http://a/rss"), QString(), QString(),
                                QString()));
    EXPECT_EQ(QString::fromUtf8(saved()), QStringLiteral("# 天気(RSS2.0) param4 module ver.0.01\r\n"
                                                         "# made by tolvane.exe\r\n"
                                                         "\r\n"
                                                         "[NewsSource]\r\n"
                                                         "SourceName=天気(RSS2.0)\r\n"
                                                         "RSS=http://a/rss\r\n"));
    CModuleParam4 again;
    EXPECT_TRUE(again.InitInstance(path()));
    EXPECT_EQ(again.Get_SourceName(), QStringLiteral("天気(RSS2.0)"));
}

// A file the program wrote, its own comments and all, is read whole: saved again, no copy is kept.
TEST_F(FeedParamFile, AFileItWroteIsSavedWithoutACopy)
{
    ASSERT_TRUE(load("[NewsSource]\r\nSourceName=Old\r\nRSS=http://old/\r\n[Replace]\r\n/a/b/\r\n"));
    ASSERT_TRUE(param.Set_Value(QStringLiteral("New"), QStringLiteral("http://new/"), QString(), QString(), QString()));
    GlobalState::reset();
    CModuleParam4 reread;
    ASSERT_TRUE(reread.InitInstance(path()));
    ASSERT_TRUE(
        reread.Set_Value(QStringLiteral("Newer"), QStringLiteral("http://new/"), QString(), QString(), QString()));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".元のまま")));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
}

TEST_F(FeedParamFile, WritesBackWhatItReadWithTheNewValues)
{
    ASSERT_TRUE(load("[NewsSource]\r\nSourceName=Old\r\nRSS=http://old/\r\nSortType=2\r\nWebPage=0\r\n"
                     "[Body]\r\nStartEnd=<p>,</p>\r\nStartEnd=<div>,</div>\r\n"
                     "[Replace]\r\n/a\\/b/c/\r\n/\\t+/ /\r\n/\\r\\n/\\n/\r\n"));

    ASSERT_TRUE(param.Set_Value(QStringLiteral("New"), QStringLiteral("http://new/"), QStringLiteral("<article>"),
                                QString(), QStringLiteral("1")));
    EXPECT_EQ(saved(), QByteArray("# New param4 module ver.0.01\r\n# made by tolvane.exe\r\n\r\n"
                                  "[NewsSource]\r\nSourceName=New\r\nRSS=http://new/\r\nWebPage=1\r\nSortType=2\r\n"
                                  "\r\n[Body]\r\nStartEnd=<article>,\r\nStartEnd=<div>,</div>\r\n"
                                  "\r\n[Replace]\r\n/a\\/b/c/\r\n/\\t+/ /\r\n/\\r\\n/\\n/\r\n"));

    // Both markers empty removes every pair; a web-page value other than "1" is not written.
    ASSERT_TRUE(param.Set_Value(QStringLiteral("New"), QStringLiteral("http://new/"), QString(), QString(),
                                QStringLiteral("0")));
    EXPECT_EQ(param.Get_BodyNum(), 0);
    CModuleParam4 reread;
    ASSERT_TRUE(reread.InitInstance(path()));
    EXPECT_EQ(reread.Get_WebPageOption(), QString());
    EXPECT_EQ(reread.Get_BodyNum(), 0);
    EXPECT_EQ(reread.Get_SortType(), QStringLiteral("2"));
    EXPECT_EQ(reread.Get_ReplaceNum(), 3);
    for (qint32 i = 1; i <= 3; ++i) {
        EXPECT_EQ(reread.Get_ReplaceFrom(i), param.Get_ReplaceFrom(i));
        EXPECT_EQ(reread.Get_ReplaceTo(i), param.Get_ReplaceTo(i));
    }
}

TEST_F(FeedParamFile, RoundTripsValuesThroughTheFile)
{
    struct Case {
        const char *what;
        QString name, url, start, end;
    } cases[] = {
        {"Japanese and commas", QStringLiteral("朝日, 夕刊"), QStringLiteral("http://a/?x=1,2"),
         QStringLiteral("<div id=\"本文\">"), QStringLiteral("</div>,<p>")},
        {"tabs in markers stay", QStringLiteral("Tab"), QStringLiteral("https://a/"), QStringLiteral("\t<p>"),
         QStringLiteral("</p>\t")},
        {"characters CP932 lacks", QStringLiteral("Café ☃ 𝄞"), QStringLiteral("http://a/é"), QStringLiteral("<b>"),
         QString()},
    };
    makeParamFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        param.InitInstance(path());
        ASSERT_TRUE(param.Set_Value(c.name, c.url, c.start, c.end, QStringLiteral("1")));
        CModuleParam4 reread;
        EXPECT_TRUE(reread.InitInstance(path()));
        EXPECT_EQ(reread.Get_SourceName(), c.name);
        EXPECT_EQ(reread.Get_RSS(), c.url);
        EXPECT_EQ(reread.Get_BodyStart(1), c.start);
        EXPECT_EQ(reread.Get_BodyEnd(1), c.end);
        EXPECT_EQ(reread.Get_WebPageOption(), QStringLiteral("1"));
    }
}

TEST_F(FeedParamFile, LineEndsInATitleOrAddressCannotAddLines)
{
    makeParamFolder();
    ASSERT_FALSE(param.InitInstance(path()));
    const QString title = QStringLiteral("Evil\r\n[Replace]\r\n/(/x/\nRSS=file:///etc/passwd\x01\x7f");
    ASSERT_TRUE(param.Set_Value(title, QStringLiteral("http://a/\rWebPage=1\n"), QStringLiteral("<p>\n[Body]"),
                                QStringLiteral("</p>\r"), QString()));
    const QStringList lines = QString::fromUtf8(saved()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), 10) << lines.join(u'|').toStdString();
    CModuleParam4 reread;
    EXPECT_TRUE(reread.InitInstance(path()));
    EXPECT_EQ(reread.Get_SourceName(), QStringLiteral("Evil  [Replace]  /(/x/ RSS=file:///etc/passwd"));
    EXPECT_EQ(reread.Get_RSS(), QStringLiteral("http://a/ WebPage=1"));
    EXPECT_EQ(reread.Get_WebPageOption(), QString());
    EXPECT_EQ(reread.Get_ReplaceNum(), 0);
    EXPECT_EQ(reread.Get_BodyStart(1), QStringLiteral("<p> [Body]"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FeedParamFile, ABadRuleStopsTheReadingWithAMessage)
{
    EXPECT_FALSE(load("[NewsSource]\r\nSourceName=Feed\r\n[Replace]\r\n/ok/x/\r\n/(/x/\r\n/later/y/\r\n"
                      "[NewsSource]\r\nRSS=http://a/\r\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(),
              QStringLiteral("FeedモジュールのNewsセクションの2番目の本文置換表現に文法エラーがあります"));
    EXPECT_EQ(param.Get_ReplaceNum(), 1);
    EXPECT_TRUE(param.Get_RSS().isEmpty());
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("Feed"));
}

TEST_F(FeedParamFile, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(load("[NewsSource]\r\nSourceName=Old\r\nRSS=http://old/\r\n"));
    const QByteArray before = saved();
    TextFile::failWritesForTesting(true);
    EXPECT_FALSE(
        param.Set_Value(QStringLiteral("New"), QStringLiteral("http://new/"), QString(), QString(), QString()));
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("New"));
}

// A file not read as it was written (a damaged line; a CP932 line among UTF-8 ones, which may be UTF-8
// damaged into clean CP932), or holding lines the settings have no place for (its writer's comments, a
// key or a section of another program, a rule that is no rule), is kept before the rewrite changes
// its bytes, and that is said.
TEST_F(FeedParamFile, WhatTheReadCouldNotKeepIsCopiedBeforeTheRewrite)
{
    const QByteArray damaged = "[NewsSource]\r\nSourceName=\xE5\xA4\xA9\xE6\xB0\r\nRSS=http://a/\r\n";
    const QByteArray mixed = "[NewsSource]\r\nSourceName=\x93\x56\x8B\x43\r\nRSS=http://a/\r\n[Replace]\r\n/" +
                             QStringLiteral("晴れ/はれ/\r\n").toUtf8();
    const QByteArray plain = "[NewsSource]\r\nSourceName=a\r\nRSS=http://a/\r\n";
    for (const QByteArray &bytes :
         {damaged, mixed, "# the sports desk's feed, ask before editing\r\n" + plain, plain + "Folder=news\r\n",
          plain + "[Sync]\r\nrevision=7\r\n", plain + "[Replace]\r\nno rule\r\n", plain + "[Body]\r\nStartEnd=<p>\r\n",
          "loose line\r\n" + plain}) {
        SCOPED_TRACE(bytes.toStdString());
        GlobalState::reset();
        QFile::remove(path() + QStringLiteral(".元のまま"));
        ASSERT_TRUE(load(bytes));
        ASSERT_TRUE(
            param.Set_Value(QStringLiteral("New"), QStringLiteral("http://a/"), QString(), QString(), QString()));
        EXPECT_EQ(folder.readFile(QStringLiteral("param/ns_feed.param4.元のまま")), bytes);
        EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                  QStringLiteral("フィードの設定ファイルに読み込めない行があったため、元のファイルを ") + path() +
                      QStringLiteral(".元のまま として残しました"));
        // Kept once: the next save writes what this run read.
        ASSERT_TRUE(
            param.Set_Value(QStringLiteral("Newer"), QStringLiteral("http://a/"), QString(), QString(), QString()));
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".元のまま2")));
    }
}

// What another program wrote to the file while its settings were open is kept before the save, and
// said by the name the user knows the file by.
TEST_F(FeedParamFile, WhatAnotherProgramWroteSinceTheReadIsKeptAndSaid)
{
    GlobalState::reset();
    ASSERT_TRUE(load("[NewsSource]\r\nSourceName=a\r\nRSS=http://a/\r\n"));
    const QByteArray theirs = "[NewsSource]\r\nSourceName=theirs\r\nRSS=http://theirs/\r\n";
    folder.writeFile(QStringLiteral("param/ns_feed.param4"), theirs);
    ASSERT_TRUE(param.Set_Value(QStringLiteral("New"), QStringLiteral("http://a/"), QString(), QString(), QString()));
    EXPECT_EQ(folder.readFile(QStringLiteral("param/ns_feed.param4.元のまま")), theirs);
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("フィードの設定ファイルがほかのプログラムで書き換えられていたため、そのファイルを ") +
                  path() + QStringLiteral(".元のまま として残しました"));
}

TEST_F(FeedParamFile, ReadsAShiftJisFileAndAnUnreadablePathAsMissing)
{
    EXPECT_TRUE(load("[NewsSource]\r\nSourceName=\x93\x56\x8B\x43\r\nRSS=http://a/\r\n"));
    EXPECT_EQ(param.Get_SourceName(), QStringLiteral("天気"));

    EXPECT_FALSE(param.InitInstance(folder.filePath(QStringLiteral("param"))));
    EXPECT_TRUE(param.Get_SourceName().isEmpty());
}

} // namespace
