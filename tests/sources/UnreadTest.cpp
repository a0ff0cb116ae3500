/*
 * Checks unread tracking through the CNewsSource host over test plug-ins. Built lists mark unread
 * titles with ReadMarks::UnreadPrefix. Reading an item's contents, or calling Set_ReadState, marks
 * it, and the marks live in data/<module>/<category>.list across reloads. The tests also cover the
 * next-unread searches, sources that keep no marks, category and module names made safe as file
 * names, and stale list files. The fixture's hooks count pauses and speech stops, so the tests can
 * tell when the host waits or silences speech.
 */
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString U = ReadMarks::UnreadPrefix;

// The host over test plug-ins in a fresh data folder, with the stopped speech and the waits
// counted.
class Unread : public ::testing::Test
{
protected:
    Unread()
    {
        HostHooks::setFatalMessage([](const QString &) {});
        HostHooks::setPause([this](int ms) { pauses << ms; });
        HostHooks::setStopSpeak([this] { ++stops; });
        host.setProgramFolder(program.path());
    }
    ~Unread() override { HostHooks::reset(); }

    // Reloads the plug-ins and rule files, as a program start does.
    bool load() { return host.InitInstance(QStringLiteral("UA"), QString(), 2000, 8000, 8000); }
    void write(const QString &name, const QString &text) { data.writeFile(name, text.toUtf8()); }
    // Lines of a read-mark file, field 1 of each.
    QStringList marks(const QString &file) const
    {
        QStringList titles;
        const QString text = QString::fromUtf8(data.readFile(file));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            titles << line.section(QLatin1Char(','), 0, 0);
        return titles;
    }
    QStringList list(qint16 source, qint16 category)
    {
        host.Make_NewsList(source, category);
        return host.Get_NewsList(source, category);
    }

    TempDataFolder data;
    TestProgramFolder program;
    CNewsSource host;
    QList<int> pauses;
    int stops = 0;
};

// Two categories of one source; the second title has non-ASCII letters.
const char *const kNews = "SourceName=News\n"
                          "Category=国内\nItem=one|u1|t1\nItem=Ωcafé|u2|t2\nItem=three|u3|t3\n"
                          "Category=海外\nItem=four|u4|t4\n";

TEST_F(Unread, MarksFollowReadingAndSurviveAReload)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    write("param/ns_news.param", kNews);
    ASSERT_TRUE(load());

    EXPECT_EQ(list(1, 1), (QStringList{U + "one", U + "Ωcafé", U + "three"}));
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 3);
    // Reading item 2's contents marks it read and drops the count from 3 to 2.
    EXPECT_EQ(host.Get_Contents(1, 1, 2), QStringLiteral("t2"));
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 2);
    // Keyed on the title as the system code page holds it.
    EXPECT_EQ(marks("data/news/国内.list"), QStringList{"Ωcaf?"});
    EXPECT_EQ(host.IsRead(1, 1, 2), 1);
    EXPECT_EQ(host.IsRead(1, 1, 1), 0);

    // The mark outlives a reload.
    ASSERT_TRUE(load());
    EXPECT_EQ(list(1, 1), (QStringList{U + "one", "Ωcafé", U + "three"}));
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 2);

    host.Set_ReadState(1, 1, 3, true);
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 1);
    // Marking again changes nothing, not even the count.
    host.Set_ReadState(1, 1, 3, true);
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 1);
    host.Set_ReadState(1, 1, 2, false);
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 1);
    // Unmarking item 2 removed its line, leaving only the line for three.
    EXPECT_EQ(marks("data/news/国内.list"), QStringList{"three"});
    // Get_NewsList already shows the changed marks, without a new Make_NewsList.
    EXPECT_EQ(host.Get_NewsList(1, 1), (QStringList{U + "one", U + "Ωcafé", "three"}));

    // A new list counts nothing until it is read.
    EXPECT_EQ(host.Make_NewsList(1, 2), std::optional<bool>(true));
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 0);
}

TEST_F(Unread, ListingForgetsItemsNoLongerListed)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    // Two items share the title same.
    write("param/ns_news.param", "Category=c\nItem=same|u|x\nItem=other|u|y\nItem=same|u|z\n");
    ASSERT_TRUE(load());
    list(1, 1);
    // Reading items 1 and 2 also covers item 3, which has item 1's title.
    host.Get_Contents(1, 1, 1);
    host.Get_Contents(1, 1, 2);
    // Two items of one title share their mark.
    EXPECT_EQ(list(1, 1), (QStringList{"same", "other", "same"}));
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 0);
    // The file holds one line per listed item, duplicates included.
    EXPECT_EQ(marks("data/news/c.list"), (QStringList{"same", "other", "same"}));
    // The listing keeps titles only; the time of marking is gone.
    EXPECT_TRUE(data.readFile("data/news/c.list").startsWith("same,\r\n"));

    // Reloading without other and listing again drops its mark, so other is unread when it comes
    // back.
    write("param/ns_news.param", "Category=c\nItem=same|u|x\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(list(1, 1), QStringList{"same"});
    write("param/ns_news.param", "Category=c\nItem=same|u|x\nItem=other|u|y\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(list(1, 1), (QStringList{"same", U + "other"}));
}

TEST_F(Unread, EmptyListIsRebuiltOnceWithoutResettingTheCount)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    write("param/ns_news.param", kNews);
    ASSERT_TRUE(load());
    EXPECT_EQ(host.Get_CategoryNum(1, QString()), 2);
    // Category 2's list was never made. Getting it makes it once, after a single 100 ms pause.
    EXPECT_EQ(host.Get_NewsList(1, 2), QStringList{U + "four"});
    EXPECT_EQ(pauses, QList<int>{100});
    EXPECT_TRUE(host.Get_Date(1, 2, 1).endsWith(QStringLiteral("made 2 reload")));
    // Category 9 does not exist, so its list is empty.
    EXPECT_EQ(host.Get_NewsList(1, 9), QStringList());
    // Category 2 still counts its one unread item.
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 2), 1);
}

TEST_F(Unread, SourceWithoutReadMarks)
{
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    // ns_plain reads its items from ns_plain.table in the data folder.
    write("ns_plain.table", "Options=||1\nCategory=c\nItem=a|u|x\nItem=b|u|y\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(list(1, 1), (QStringList{"a", "b"}));
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("x"));
    // Reading changes nothing here: both items still count as unread and no mark file is written.
    EXPECT_EQ(host.Get_UnReadNewsNum(1, 1), 2);
    EXPECT_EQ(host.IsRead(1, 1, 1), 0);
    EXPECT_TRUE(QDir(data.filePath("data/plain")).isEmpty());
}

TEST_F(Unread, NextUnreadItem)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    write("param/ns_news.param", "Category=c\nItem=1|u|x\nItem=2|u|x\nItem=3|u|x\nItem=4|u|x\n");
    ASSERT_TRUE(load());
    list(1, 1);
    host.Set_ReadState(1, 1, 1, true);
    host.Set_ReadState(1, 1, 3, true);

    struct Case {
        qint32 idx;
        bool back;
        qint32 found;
        int stops;
    };
    // Items 1 and 3 are read. Start positions from 0 to 5 search and stop speech once, even when
    // nothing is found. 6 going back and -1 going forward are out of range: they give 0 and leave
    // speech alone. The start itself is never returned, so from 2 forward the search skips the
    // read item 3 and finds 4.
    const Case cases[] = {
        {0, false, 2, 1}, {2, false, 4, 1}, {4, false, 0, 1}, {5, true, 4, 1},
        {4, true, 2, 1},  {2, true, 0, 1},  {6, true, 0, 0},  {-1, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.idx << (c.back ? " back" : " forward"));
        stops = 0;
        EXPECT_EQ(host.Get_NextUnread(1, 1, c.idx, c.back), c.found);
        EXPECT_EQ(stops, c.stops);
    }
    // Only one source is loaded, so sources 0 and 2 give zero or empty everywhere.
    for (const qint16 source : {qint16(0), qint16(2)}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(host.Get_NextUnread(source, 1, 0, false), 0);
        EXPECT_EQ(host.Get_NextUnreadCategory(source, 0, false), 0);
        EXPECT_EQ(host.IsRead(source, 1, 1), 0);
        EXPECT_EQ(host.Get_UnReadNewsNum(source, 1), 0);
        EXPECT_EQ(host.Get_NewsList(source, 1), QStringList());
    }
}

TEST_F(Unread, NextUnreadCategoryBuildsListsAndKeepsSourcesApart)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    const QString table = QStringLiteral("Category=a\nItem=x|u|t\nCategory=b\nItem=y|u|t\nCategory=c\nItem=z|u|t\n");
    write("param/ns_one.param", table);
    write("param/ns_two.param", table);
    ASSERT_TRUE(load());
    list(1, 2);
    host.Get_Contents(1, 2, 1);

    EXPECT_EQ(host.Get_NextUnreadCategory(1, 0, false), 1);
    // Category 2 was read above, so from 1 the next unread category is 3.
    EXPECT_EQ(host.Get_NextUnreadCategory(1, 1, false), 3);
    EXPECT_EQ(host.Get_NextUnreadCategory(1, 3, true), 1);
    // Nothing lies past the three categories.
    EXPECT_EQ(host.Get_NextUnreadCategory(1, 5, false), 0);
    // The same titles in the other source are still unread.
    EXPECT_EQ(host.Get_NextUnreadCategory(2, 1, false), 2);
    // The search built source 2's list for category 2, with its item unread.
    EXPECT_EQ(list(2, 2), QStringList{U + "y"});

    for (qint16 c : {1, 3})
        host.Get_Contents(1, c, 1);
    EXPECT_EQ(host.Get_NextUnreadCategory(1, 0, false), 0);
    // Going back from 4 finds nothing once all three categories are read.
    EXPECT_EQ(host.Get_NextUnreadCategory(1, 4, true), 0);
    // Building lists stops no speech.
    EXPECT_EQ(stops, 0);
}

TEST_F(Unread, CategoryNamesStayInsideTheirFolderAndStaleFilesGo)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    // The category ../x must stay inside the module's folder.
    write("param/ns_news.param", "Category=../x\nItem=a|u|t\nCategory=国内\nItem=b|u|t\n");
    // A rule file whose module name would be the data folder itself.
    write("param/ns_...param", "Category=c\nItem=d|u|t\n");
    // A file at the top of the data folder that the .. module must not touch.
    write("bookmark.list", "S,C,\r\n");
    // A list file that no category maps to, with a non-list file beside it.
    write("data/news/gone.list", "old,\r\n");
    write("data/news/notes.txt", "kept");
    ASSERT_TRUE(load());
    ASSERT_EQ(host.Get_ModuleName(1), QStringLiteral(".."));

    list(1, 1);
    host.Get_Contents(1, 1, 1);
    // The module .. gets the folder _., the same mapping that category names get.
    EXPECT_EQ(marks("data/_./c.list"), QStringList{"d"});
    EXPECT_EQ(data.readFile("bookmark.list"), QByteArray("S,C,\r\n"));

    list(2, 1);
    host.Get_Contents(2, 1, 1);
    EXPECT_EQ(marks("data/news/_._x.list"), QStringList{"a"});
    // ../x becomes _._x.list inside data/news, not data/x.list.
    EXPECT_FALSE(QFile::exists(data.filePath("data/x.list")));
    // By now the stale list is gone, while notes.txt stays.
    EXPECT_FALSE(QFile::exists(data.filePath("data/news/gone.list")));
    EXPECT_TRUE(QFile::exists(data.filePath("data/news/notes.txt")));

    // The next load keeps the mapped file and the mark in it.
    ASSERT_TRUE(load());
    EXPECT_EQ(host.Get_CategoryNum(2, QString()), 2);
    EXPECT_TRUE(QFile::exists(data.filePath("data/news/_._x.list")));
    // Item a is still read after the reload.
    EXPECT_EQ(list(2, 1), (QStringList{"a"}));
}

TEST_F(Unread, RenamedCategoryStartsEmpty)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    write("param/ns_news.param", "Category=old\nItem=a|u|t\n");
    ASSERT_TRUE(load());
    list(1, 1);
    host.Get_Contents(1, 1, 1);
    write("param/ns_news.param", "Category=new\nItem=a|u|t\n");
    ASSERT_TRUE(load());
    // The renamed category's item is unread again, and the old list file is removed.
    EXPECT_EQ(list(1, 1), QStringList{U + "a"});
    EXPECT_FALSE(QFile::exists(data.filePath("data/news/old.list")));
}

} // namespace
