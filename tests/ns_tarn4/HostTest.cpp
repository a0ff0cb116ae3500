#include "FeedSourceFixture.h"

#include "core/GlobalState.h"
#include "platform/DownloadCancel.h"
#include "platform/FileDoor.h"
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

namespace {

using FeedTrash = FeedSourceTest;
using FeedHost = FeedSourceTest;

TEST_F(FeedTrash, MovesTheFeedFileKeepingAnOlderCopy)
{
    feedFile(QStringLiteral("a"), QStringLiteral("http://a.example/"));
    feedFile(QStringLiteral("b"), QStringLiteral("http://b.example/"));
    data.writeFile(QStringLiteral("param/trash/ns_a.param4"), "older copy");
    source.setTimeOf([](const QString &path) {
        return path.endsWith(QLatin1String("ns_a.param4")) ? QDateTime(QDate(2024, 1, 2), QTime(0, 0))
                                                           : QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    });
    ASSERT_TRUE(init());
    ASSERT_EQ(source.Get_CategoryNames(), (QStringList{"a", "b"}));

    EXPECT_FALSE(source.Go_Trash(0));
    EXPECT_FALSE(source.Go_Trash(3));
    EXPECT_TRUE(source.Go_Trash(1));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("param/ns_a.param4"))));
    EXPECT_TRUE(data.readFile(QStringLiteral("param/trash/ns_a.param4")).contains("SourceName=a"));
    EXPECT_EQ(data.readFile(QStringLiteral("param/trash/ns_a(2).param4")), QByteArray("older copy"));
    // The categories stay as they were until the sources are loaded again.
    EXPECT_EQ(source.Get_CategoryNum(), 2);

    // A file that is no longer there is not moved, and the answer says so; the trash keeps its copy.
    EXPECT_FALSE(source.Go_Trash(1));
    EXPECT_TRUE(data.readFile(QStringLiteral("param/trash/ns_a.param4")).contains("SourceName=a"));
    QFile::remove(data.filePath(QStringLiteral("param/ns_b.param4")));
    data.writeFile(QStringLiteral("param/trash/ns_b.param4"), "older copy");
    EXPECT_FALSE(source.Go_Trash(2));
    EXPECT_EQ(data.readFile(QStringLiteral("param/trash/ns_b.param4")), QByteArray("older copy"));
}

TEST(FeedPlugin, ConformsToTheInterface)
{
    EXPECT_THAT(PluginConformance::checkLibrary(QStringLiteral(TOLVANE_NS_TARN4), ISourcePlugin::Kind::Feed),
                ::testing::IsEmpty());
}

// Through the host, as the program uses it: the feed source, a category, a headline, its article.
TEST_F(FeedHost, ReadsAnArticleFromTheFeedSource)
{
    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    HostHooks::setFatalMessage([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());

    const QByteArray page = server.url(QStringLiteral("/story.html")).toUtf8();
    server.on("/story.html", HttpScript().body("<html><p>前文</p><!--body--><p>雨の予報です。</p><!--/body--></html>"));
    server.on("/feed.xml", HttpScript().body(rss20(item("天気", page, "要約") + item("別", page, "x"))));
    feedFile(QStringLiteral("weather"), server.url(QStringLiteral("/feed.xml")),
             QStringLiteral("WebPage=1\r\n[Body]\r\nStartEnd=<!--body-->,<!--/body-->\r\n"));

    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
    ASSERT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_ModuleName(1), QStringLiteral("tarn4"));
    EXPECT_EQ(host.Get_SourceName(1), QStringLiteral("RSS"));
    ASSERT_EQ(host.Get_CategoryNum(1, QString()), 1);
    EXPECT_EQ(host.Get_CategoryName(1, 1), QStringLiteral("weather"));
    EXPECT_EQ(host.Get_CategoryPath(1, 1),
              QDir(data.path()).absoluteFilePath(QStringLiteral("param/ns_weather.param4")));
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 2);
    EXPECT_EQ(host.Get_Title(1, 1, 1), QStringLiteral("天気"));
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("\r\n<p>雨の予報です。</p>"));
    EXPECT_EQ(host.Get_URL(1, 1, 1), QString::fromUtf8(page));
    EXPECT_TRUE(messages.isEmpty());

    // A feed of that name already in the trash stays there under a name of its own, which is said.
    data.writeFile(QStringLiteral("param/trash/ns_weather.param4"), "older copy");
    GlobalState::reset();
    EXPECT_TRUE(host.Go_Trash_fromCategory(1, 1));
    EXPECT_TRUE(data.readFile(QStringLiteral("param/trash/ns_weather.param4")).contains("SourceName=weather"));
    EXPECT_EQ(data.readFile(QStringLiteral("param/trash/ns_weather(2).param4")), QByteArray("older copy"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("ゴミ箱にあった同じ名前の ns_weather.param4 は、ns_weather(2).param4 として残しました"));
    HostHooks::reset();
}

// A feed file that cannot be read for one load (a FIFO, a link that leads nowhere, a folder, a file
// too large to be read at every start, UTF-16 without its BOM, one that holds no feed) is said, naming the file, and
// its category's read marks are kept: once the file is back, what was read is still read.
TEST_F(FeedHost, AFeedFileThatCannotBeReadForOneLoadKeepsItsReadMarks)
{
    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    HostHooks::setFatalMessage([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
    const QString feed = QStringLiteral("param/ns_sports.param4");
    const struct {
        const char *what;
        std::function<void(const QString &path)> make;
    } unreadables[] = {
        {"a FIFO", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link that leads nowhere",
         [](const QString &path) { ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path)); }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"a file larger than any feed file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(FileDoor::RuleMaxBytes + 1));
         }},
        {"UTF-16 without its BOM",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray("[\0N\0e\0w\0s\0", 10));
         }},
        // Read, but no feed: what an editor's save cut short leaves, or an address mistyped.
        {"an empty file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"an address the plug-in cannot take",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[NewsSource]\r\nSourceName=sports\r\nRSS=htp://127.0.0.1:9/sports.xml\r\n");
         }},
    };
    for (const auto &unreadable : unreadables) {
        SCOPED_TRACE(unreadable.what);
        feedFile(QStringLiteral("weather"), QStringLiteral("http://127.0.0.1:9/weather.xml"));
        feedFile(QStringLiteral("sports"), QStringLiteral("http://127.0.0.1:9/sports.xml"));
        const QByteArray sportsFile = data.readFile(feed);
        const QByteArray marks = QStringLiteral("決勝は雨天順延,2024/05/01 10:00\r\n").toUtf8();
        data.writeFile(QStringLiteral("data/tarn4/sports.list"), marks);
        CNewsSource host;
        host.setProgramFolder(program.path());
        ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
        ASSERT_EQ(host.Get_CategoryNum(1, QString()), 2);

        ASSERT_TRUE(QFile::remove(data.filePath(feed)));
        ASSERT_NO_FATAL_FAILURE(unreadable.make(feed));
        GlobalState::reset();
        ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
        EXPECT_EQ(host.Get_CategoryNum(1, QString()), 1);
        EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                  QStringLiteral("フィードの設定ファイル param/ns_sports.param4 を読み込めませんでした。"
                                 "ファイルを確かめてから、ニュースソースを読み込み直してください"));
        EXPECT_EQ(host.unreadableNotice(1), CNewsSource::unreadableText(data.filePath(feed)));
        EXPECT_EQ(data.readFile(QStringLiteral("data/tarn4/sports.list")), marks);

        // The file back: its category and its marks with it.
        ASSERT_TRUE(QFile::remove(data.filePath(feed)) || QDir(data.filePath(feed)).removeRecursively());
        data.writeFile(feed, sportsFile);
        ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
        EXPECT_EQ(host.Get_CategoryNum(1, QString()), 2);
        EXPECT_EQ(host.unreadableNotice(1), QString());
        EXPECT_EQ(data.readFile(QStringLiteral("data/tarn4/sports.list")), marks);
        // A feed that is gone for good takes its marks with it, as before.
        ASSERT_TRUE(QFile::remove(data.filePath(feed)));
        ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
        EXPECT_EQ(host.Get_CategoryNum(1, QString()), 1);
        EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("data/tarn4/sports.list"))));
    }
    HostHooks::reset();
}

// The plug-in carries its own copy of the client: a stop asked for in the program reaches its download
// all the same, which then fails: the article comes back empty.
TEST_F(FeedHost, AStopReachesADownloadInsideThePlugin)
{
    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    HostHooks::setFatalMessage([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());
    const QByteArray page = server.url(QStringLiteral("/story.html")).toUtf8();
    server.on("/story.html", HttpScript().contentLength(1000).piece("<html><p>").stall());
    server.on("/feed.xml", HttpScript().body(rss20(item("天気", page, "要約"))));
    feedFile(QStringLiteral("weather"), server.url(QStringLiteral("/feed.xml")), QStringLiteral("WebPage=1\r\n"));
    // A receive time-out far beyond the stop: the download must end well before it.
    const qint32 receiveMs = 30000;
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), receiveMs, receiveMs, receiveMs));
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (requestsFor("/story.html") == 0)
            return;
        poll.stop();
        DownloadCancel::request();
    });
    poll.start(5);
    QElapsedTimer clock;
    clock.start();
    // Stopped, the page is no article: nothing comes back, which the voice menu says as a failure.
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QString());
    EXPECT_LT(clock.elapsed(), receiveMs / 2);
    EXPECT_FALSE(poll.isActive());
    HostHooks::reset();
}

} // namespace
