#include "WickFixture.h"

#include "platform/AnsiCodec.h"

#include <QFile>

namespace {

const QString kUrl = QStringLiteral("http://site/tolvane/update.txt");

QStringList describe(const QList<ns_wick::NewsItem> &items)
{
    QStringList out;
    for (const ns_wick::NewsItem &i : items)
        out << i.title + QStringLiteral("|") + i.body;
    return out;
}

// Items start at "●", need two or more line breaks after the title, and run to the next "●".
TEST(NoticeFile, ItemsOfANoticeText)
{
    struct Case {
        const char *name;
        QString text;
        QStringList items;
    };
    const QList<Case> cases = {
        {"two items", QStringLiteral("●A\r\n\r\nfirst\r\n●B\r\nsecond"), {"A|first\r\n", "B|second"}},
        {"title ended by a lone LF", QStringLiteral("●A\nlost\n●B\n\nkept"), {"B|kept"}},
        {"title ended by a lone CR", QStringLiteral("●A\rlost●B\r\rkept"), {"B|kept"}},
        {"preamble", QStringLiteral("お知らせ一覧\r\n\r\n●新版\r\n\r\n本文"), {"新版|本文"}},
        {"mixed CR and LF", QStringLiteral("●A\n\rone\r\r\n●B\r\r\ntwo"), {"A|one\r\r\n", "B|two"}},
        {"untrimmed", QStringLiteral("● 題 \r\n\r\n\r\n 本文 \r\n"), {" 題 | 本文 \r\n"}},
        {"title alone at the end", QStringLiteral("●A\r\n"), {}},
        {"no marks", QStringLiteral("ただの文章\r\n\r\n"), {}},
    };
    for (const Case &c : cases) {
        const QList<ns_wick::NewsItem> items = ns_wick::parseNotices(c.text, kUrl);
        EXPECT_EQ(describe(items), c.items) << c.name;
        for (const ns_wick::NewsItem &i : items)
            EXPECT_EQ(i.url, kUrl) << c.name;
    }
}

// Whatever the site serves in the place of a notice file, the list comes back empty and in time.
TEST(NoticeFile, ThingsThatAreNoNoticeFileGiveNoItems)
{
    const QString binary = QStringLiteral("●A\r\n\r\nbody") + QChar(0) + QStringLiteral("more");
    const QString huge = QStringLiteral("●A\r\n\r\n") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    for (const QString &text : {QString(), binary, huge})
        EXPECT_TRUE(ns_wick::parseNotices(text, kUrl).isEmpty()) << text.size();
}

TEST_F(WickTest, UtfEightAndShiftJisFilesAfterARedirect)
{
    const QString text = QStringLiteral("更新のお知らせ\r\n●版1.01を公開しました\r\n\r\n不具合を直しました。\r\n"
                                        "●次の版の予定\r\n\r\n春に出します。\r\n");
    server.on("/tolvane/update.txt", HttpScript::redirect(302, "/files/update.txt"));
    server.on("/files/update.txt", HttpScript().body(text.toUtf8()));
    server.on("/tolvane/bug.txt", HttpScript().body(AnsiCodec::toAnsi(text)));

    for (qint16 category : {1, 2}) {
        SCOPED_TRACE(category);
        ASSERT_TRUE(source.Make_NewsList(category, false));
        ASSERT_EQ(source.Get_NewsNum(category), 2);
        EXPECT_EQ(titles(category), (QStringList{"版1.01を公開しました", "次の版の予定"}));
        EXPECT_EQ(source.Get_Title(category, 2), QStringLiteral("次の版の予定"));
        EXPECT_EQ(source.Get_Contents(category, 1), QStringLiteral("\r\n不具合を直しました。\r\n"));
        EXPECT_EQ(source.Get_Date(category, 1), QString());
    }
    // Every item of a category names the file as it was finally found.
    for (qint32 i = 1; i <= 2; ++i) {
        EXPECT_EQ(source.Get_URL(1, i), server.url(QStringLiteral("/files/update.txt")));
        EXPECT_EQ(source.Get_URL(2, i), server.url(QStringLiteral("/tolvane/bug.txt")));
    }
    // The announcements client keeps no copy of what it read.
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("html.txt"))));
    EXPECT_EQ(server.requests().value(0).header("Referer"), server.url(QStringLiteral("/tolvane/update.txt")).toUtf8());
}

TEST_F(WickTest, OneDownloadAnHourUnlessReloaded)
{
    server.on("/tolvane/qa.txt", HttpScript().body("●Q\r\n\r\nA"));
    struct Step {
        QDateTime now;
        bool reload;
        int downloads;
    };
    // Made at 10:59: reused until 11:59:59; a reload at 11:59:59 holds until 12:59:59.
    const Step steps[] = {
        {at(10, 59, 0), false, 1}, {at(11, 59, 59), false, 1}, {at(11, 59, 59), true, 2},
        {at(11, 59, 59), true, 3}, {at(12, 59, 59), false, 3}, {at(13, 0, 0), false, 4},
    };
    for (const Step &s : steps) {
        PluginClock::set(s.now);
        EXPECT_TRUE(source.Make_NewsList(3, s.reload));
        EXPECT_EQ(requestsFor("/tolvane/qa.txt"), s.downloads) << s.now.toString().toStdString();
        EXPECT_EQ(source.Get_NewsNum(3), 1);
    }
}

// A failed download answers false and makes no list: the list the last download gave (none at first)
// stays, and the next request, reload or not, tries again.
TEST_F(WickTest, AFailedDownloadKeepsWhatTheLastOneGaveAndIsTriedAgain)
{
    server.on("/tolvane/message.txt", HttpScript::notFound());
    EXPECT_FALSE(source.Make_NewsList(5, false));
    EXPECT_EQ(source.Get_NewsNum(5), 0);
    EXPECT_TRUE(source.Get_NewsList(5).isEmpty());
    EXPECT_FALSE(source.Make_NewsList(5, false));
    EXPECT_EQ(requestsFor("/tolvane/message.txt"), 2);

    server.on("/tolvane/message.txt", HttpScript().body("●M\r\n\r\nbody"));
    EXPECT_TRUE(source.Make_NewsList(5, false));
    EXPECT_EQ(source.Get_NewsNum(5), 1);

    // A site that does not answer at all: the notices had stay.
    MakerSite::setBaseAddress(QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort()));
    EXPECT_FALSE(source.Make_NewsList(5, true));
    EXPECT_EQ(source.Get_NewsList(5), QStringList{"M"});
}

TEST_F(WickTest, BadNoticeFilesGiveEmptyLists)
{
    // UTF-16 without a byte-order mark, which the client does not take for text.
    QByteArray utf16;
    for (const QChar c : QStringLiteral("●題\r\n\r\n本文")) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xff));
    }
    QByteArray big = "●A\r\n\r\n";
    big.append(QByteArray(10 * 1024 * 1024, 'x'));
    const struct {
        const char *name;
        QByteArray bytes;
        bool downloaded; // an empty answer, or one with zero bytes among its first, is no text: a failed download
    } files[] = {
        {"empty", QByteArray(), false},
        {"binary",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\x00\x00\x00",
                    10) +
             QByteArray(200, '\0'),
         false},
        {"unknown encoding", utf16, false},
        {"ten megabytes", big, true},
    };
    for (const auto &f : files) {
        server.on("/tolvane/other.txt", HttpScript().body(f.bytes));
        EXPECT_EQ(source.Make_NewsList(4, true), f.downloaded) << f.name;
        EXPECT_EQ(source.Get_NewsNum(4), 0) << f.name;
    }
}

TEST_F(WickTest, CategoriesOutOfRangeAnswerNothingAndFetchNothing)
{
    for (qint16 category : {0, 6, -1}) {
        SCOPED_TRACE(category);
        EXPECT_FALSE(source.Make_NewsList(category, true));
        EXPECT_EQ(source.Get_NewsNum(category), 0);
        EXPECT_TRUE(source.Get_NewsList(category).isEmpty());
        EXPECT_EQ(source.Get_Title(category, 1), QString());
        EXPECT_EQ(source.Get_Contents(category, 1), QString());
        EXPECT_EQ(source.Get_URL(category, 1), QString());
        EXPECT_EQ(source.Get_CategoryName(category), QString());
    }
    server.on("/tolvane/update.txt", HttpScript().body("●A\r\n\r\nbody"));
    ASSERT_TRUE(source.Make_NewsList(1, false));
    for (qint32 idx : {0, 2})
        EXPECT_EQ(source.Get_Title(1, idx), QString()) << idx;
    EXPECT_EQ(server.requests().size(), 1);
}

// Built without the maker's site (or still with the example name), nothing is asked of anyone.
TEST_F(WickTest, WithoutASiteNothingIsFetched)
{
    for (const QString &base : {QString(), QStringLiteral("https://tidewell.example/")}) {
        MakerSite::setBaseAddress(base);
        for (qint16 category = 1; category <= 5; ++category) {
            EXPECT_TRUE(source.Make_NewsList(category, true));
            EXPECT_EQ(source.Get_NewsNum(category), 0);
        }
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
