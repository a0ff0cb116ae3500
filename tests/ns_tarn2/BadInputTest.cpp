#include "CategoryListFixture.h"

#include "platform/MatchBudget.h"
#include "platform/ScanNotice.h"

#include <QRandomGenerator>

namespace {

using CategoryListBadInput = CategoryListTest;

QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

TEST_F(CategoryListBadInput, BinaryAndHugeListPagesGiveNoCategoryAndBreakNothing)
{
    QRandomGenerator random(7);
    const QByteArray pages[] = {
        randomBytes(random, 200000),
        QByteArray(6 * 1024 * 1024, 'a'),
        "<a class=\"c\" href=\"" + QByteArray(2 * 1024 * 1024, 'x'),
    };
    for (const QByteArray &page : pages) {
        server.on("/top/lists.html", HttpScript().body(page));
        ASSERT_TRUE(init());
        EXPECT_EQ(source.Get_CategoryNum(), 0);
        EXPECT_FALSE(source.Make_NewsList(1));
        EXPECT_EQ(source.Get_Contents(1, 1), QString());
    }
}

// A name template naming a long group a hundred times on three list pages: the categories found
// on all of them keep no more text than one page may, and the notice is heard.
TEST_F(CategoryListBadInput, TheListPagesShareOneRoomForTheCategoriesFound)
{
    Rules r;
    r.lists.clear();
    QByteArray categories;
    for (int page = 1; page <= 3; ++page) {
        categories.clear();
        for (int i = 0; i < 1000; ++i)
            categories += category("c" + QByteArray::number(page * 1000 + i) + ".html",
                                   QByteArray::number(page) + QByteArray(1000, 'n'));
        serve("/top/lists" + QByteArray::number(page) + ".html", categories);
        r.lists << QStringLiteral("top/lists%1.html").arg(page);
    }
    r.categoryName = QStringLiteral("$2").repeated(100);
    const quint64 told = ScanNotice::count();
    ASSERT_TRUE(init(r));
    ASSERT_GT(source.Get_CategoryNum(), 0);
    qsizetype kept = 0;
    for (const QString &name : source.Get_CategoryNames())
        kept += name.size();
    EXPECT_LE(kept, categories.size() + MatchBudget::kMaxTextGrowth);
    EXPECT_GT(ScanNotice::count(), told);
}

// The headline lists of every category share one room as well: three categories whose titles name
// a long group a hundred times, opened in turn, keep no more than one page may.
TEST_F(CategoryListBadInput, TheListsOfEveryCategoryShareOneRoom)
{
    QByteArray headlines;
    for (int i = 0; i < 1000; ++i)
        headlines += headline("a" + QByteArray::number(i) + ".html", QByteArray(1000, 't'));
    serve("/top/lists.html", category("c1.html", "One") + category("c2.html", "Two") + category("c3.html", "Three"));
    for (int c = 1; c <= 3; ++c)
        serve("/top/c" + QByteArray::number(c) + ".html", headlines);
    Rules r;
    r.newsTitle = QStringLiteral("$2").repeated(100);
    ASSERT_TRUE(init(r));
    ASSERT_EQ(source.Get_CategoryNum(), 3);
    expectListsShareOneRoom(3, headlines.size());
}

TEST_F(CategoryListBadInput, BinaryCategoryAndArticlePages)
{
    QRandomGenerator random(11);
    const QByteArray noise = randomBytes(random, 300000);
    // Random bytes are no text: a category page or an article page of them is a failed download,
    // and nothing is read out of it.
    server.on("/top/a.html", HttpScript().body(noise));
    Rules r;
    r.more = QStringLiteral("[Body]\r\nStartEnd=<p>,</p>\r\n");
    serve("/top/lists.html", category("c1.html", "Top"));
    server.on("/top/c1.html", HttpScript().body(noise + headline("a.html", "A") + noise));
    ASSERT_TRUE(init(r));
    EXPECT_FALSE(source.Make_NewsList(1));
    EXPECT_EQ(source.Get_NewsNum(1), 0);
    // A headline list from a page that is nothing but ASCII noise and one headline.
    server.on("/top/c1.html",
              HttpScript().body(QByteArray(100000, '<') + headline("a.html", "A") + QByteArray(100000, '"')));
    ASSERT_TRUE(source.Make_NewsList(1, true));
    EXPECT_EQ(titles(), QStringList{"A"});
    EXPECT_EQ(source.Get_Contents(1, 1), QString());
    // An article page of ASCII noise still answers a text: its cut, or the fallback.
    server.on("/top/a.html", HttpScript().body(QByteArray(100000, '<') + "<p>" + QByteArray(100000, '"')));
    EXPECT_FALSE(source.Get_Contents(1, 1).isEmpty());
}

TEST_F(CategoryListBadInput, RuleFilesOfRandomBytes)
{
    QRandomGenerator random(3);
    const QByteArray pieces[] = {"[NewsSource]\n", "[Category]\n", "[News]\n", "[Body]\n", "[Replace]\n",
                                 "ListURL=",       "RegExp=",      "URL=",     "Name=",    "StartEnd=",
                                 "Title=",         "/(/x/\n",      ",",        "\\/",      "\r\n"};
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += random.bounded(3) == 0 ? randomBytes(random, random.bounded(12)) : pieces[random.bounded(15)];
        data.writeFile(QStringLiteral("param/ns_site.param2"), text);
        messages.clear();
        const bool usable = source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000,
                                                data.filePath(QStringLiteral("param/ns_site.param2")));
        EXPECT_LE(messages.size(), 1);
        if (usable) {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

} // namespace
