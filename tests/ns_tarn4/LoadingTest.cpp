/*
 * Tests how the feed source finds and loads its feed files. It covers an empty folder, skipping
 * files whose address or rules cannot be used with a single message, ordering the files by time,
 * reading a file's own time, and checking that the shipped sample files load and match what
 * CModuleParam4 writes.
 */
#include "FeedSourceFixture.h"

#include "plugins/ns_tarn4/FeedFiles.h"
#include "webtext/CModuleParam4.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

using FeedLoading = FeedSourceTest;

TEST_F(FeedLoading, NoFeedFileGivesNoCategory)
{
    ASSERT_TRUE(init());
    EXPECT_EQ(source.Get_CategoryNum(), 0);
    EXPECT_EQ(source.Get_CategoryNames(), QStringList());
    EXPECT_EQ(source.Get_SourceName(), QStringLiteral("RSS"));
    // Even with no files, the source name and options are given. Building the list of a category
    // that does not exist still answers true, and names or paths out of range are empty.
    EXPECT_EQ(source.Get_Option(), (QStringList{"", "0", "0"}));
    EXPECT_TRUE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_CategoryName(0), QString());
    EXPECT_EQ(source.Get_CategoryPath(1), QString());
}

TEST_F(FeedLoading, SkipsUnusableFilesWithOneMessage)
{
    // An upper-case scheme is still accepted.
    feedFile(QStringLiteral("good"), QStringLiteral("HTTP://news.example/rss"));
    // This scheme is refused without any message, since the only expected message comes from the
    // rule file.
    feedFile(QStringLiteral("scheme"), QStringLiteral("javascript:alert(1)"));
    // The second replace rule has an unbalanced parenthesis, so this file is skipped, and the
    // message names the module and the rule's number, 2.
    feedFile(QStringLiteral("rule"), QStringLiteral("http://news.example/rss"),
             QStringLiteral("[Replace]\r\n/ok/fine/\r\n/(/x/\r\n"));
    // Neither a .param ending nor an upper-case .PARAM4 ending is picked up as a feed file.
    data.writeFile(QStringLiteral("param/ns_other.param"), "[NewsSource]\r\nSourceName=x\r\nRSS=http://x/\r\n");
    data.writeFile(QStringLiteral("param/ns_upper.PARAM4"), "[NewsSource]\r\nSourceName=x\r\nRSS=http://x/\r\n");

    ASSERT_TRUE(init());
    EXPECT_EQ(source.Get_CategoryNames(), QStringList{QStringLiteral("good")});
    EXPECT_EQ(source.Get_CategoryPath(1), QDir(data.path()).absoluteFilePath(QStringLiteral("param/ns_good.param4")));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("ruleモジュールのNewsセクションの2番目の本文置換表現に文法エラーがあります")});

    // A second start reads the files afresh and forgets the old categories.
    QFile::remove(data.filePath(QStringLiteral("param/ns_good.param4")));
    // init() reads the folder again, so the category of the removed file is gone.
    ASSERT_TRUE(init());
    EXPECT_EQ(source.Get_CategoryNum(), 0);
}

TEST(FeedFileOrder, NewestFirstTiesByNameTimelessLast)
{
    TempDataFolder data;
    // b is the newest, a and d tie and are ordered by name, e comes from the day before, and c has
    // no valid time and so goes last.
    const QHash<QString, QDateTime> times{
        {QStringLiteral("ns_a.param4"), QDateTime(QDate(2005, 10, 13), QTime(9, 5))},
        {QStringLiteral("ns_b.param4"), QDateTime(QDate(2005, 10, 13), QTime(10, 5))},
        {QStringLiteral("ns_c.param4"), QDateTime()},
        {QStringLiteral("ns_d.param4"), QDateTime(QDate(2005, 10, 13), QTime(9, 5))},
        {QStringLiteral("ns_e.param4"), QDateTime(QDate(2005, 10, 12), QTime(23, 0))},
    };
    for (auto it = times.begin(); it != times.end(); ++it)
        data.writeFile(QStringLiteral("param/") + it.key(),
                       "[NewsSource]\r\nRSS=http://x/\r\nSourceName=" + it.key().mid(3, 1).toUtf8() + "\r\n");
    const FeedFiles::TimeOf timeOf = [&](const QString &path) { return times.value(QFileInfo(path).fileName()); };

    QStringList names;
    for (const QString &path : FeedFiles::list(data.filePath(QStringLiteral("param")), timeOf))
        names << QFileInfo(path).fileName();
    // A text comparison of the dates would put 9:05 after 10:05 on the same day.
    EXPECT_EQ(names, (QStringList{"ns_b.param4", "ns_a.param4", "ns_d.param4", "ns_e.param4", "ns_c.param4"}));

    ns_tarn4 source;
    // The same time function given to the source orders its categories exactly as FeedFiles::list
    // does.
    source.setTimeOf(timeOf);
    ASSERT_TRUE(source.InitInstance(QString(), QString(), 100, 100, 100));
    EXPECT_EQ(source.Get_CategoryNames(), (QStringList{"b", "a", "d", "e", "c"}));
}

TEST(FeedFileOrder, ReadsTheFilesOwnTime)
{
    TempDataFolder data;
    data.writeFile(QStringLiteral("param/ns_a.param4"), "x");
    // A freshly written file has a valid time within a minute of now, and a missing file gives an
    // invalid time.
    const QDateTime time = FeedFiles::fileTime(data.filePath(QStringLiteral("param/ns_a.param4")));
    ASSERT_TRUE(time.isValid());
    EXPECT_LE(qAbs(time.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_FALSE(FeedFiles::fileTime(data.filePath(QStringLiteral("param/none.param4"))).isValid());
}

// The shipped feeds load and are written exactly as the program itself would write them.
TEST(SampleFeeds, AreValidAndInTheWritersShape)
{
    TempDataFolder data;
    const QDir shipped(QStringLiteral(TOLVANE_DATA "/param"));
    const QStringList files = shipped.entryList({QStringLiteral("ns_*.param4")}, QDir::Files);
    // At least three sample feeds must ship with the program.
    ASSERT_GE(files.size(), 3);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        CModuleParam4 sample;
        ASSERT_TRUE(sample.InitInstance(shipped.filePath(name)));
        EXPECT_TRUE(sample.Get_RSS().startsWith(QLatin1String("https://")));
        EXPECT_FALSE(sample.Get_SourceName().isEmpty());

        CModuleParam4 rewritten;
        rewritten.InitInstance(data.filePath(name));
        // Writes the sample's values into the temporary folder through the writer, with the two
        // middle values left empty.
        ASSERT_TRUE(rewritten.Set_Value(sample.Get_SourceName(), sample.Get_RSS(), QString(), QString(),
                                        sample.Get_WebPageOption()));
        QFile original(shipped.filePath(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // Byte-for-byte equal, so the shipped files keep the writer's key order and line endings.
        EXPECT_EQ(data.readFile(name), original.readAll());
    }
}

} // namespace
