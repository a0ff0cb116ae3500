/*
 * Exercises the voice menu's Reload and edit commands on the news fixture. A headline list is
 * downloaded again and the cursor lands according to setting 60. The source list is reloaded
 * through Init_Tree with the menu held busy. A browser page is fetched again and reading resumes
 * from its line. Edit on a rule-file source sends its file to the desktop as one encoded address.
 */
#include "NewsFixture.h"

#include "core/CStringTable.h"
#include "sources/ReadMarks.h"

#include <QUrl>

namespace {

const QString kReloading = QStringLiteral("リロードします");

class Reload : public NewsFixture
{
};

TEST_F(Reload, TheHeadlineListIsDownloadedAgainAndLandsOnTheFirstUnread)
{
    begin();
    // The first article read, so the first unread one is the second.
    toArticle(1);
    // Going back from the first article leaves the headline list, menu 65, with that article now
    // read.
    vm().GoBack();
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    // Setting 60 at "1" moves the cursor to the first unread headline after a reload; at "0" the
    // cursor stays where it was.
    for (const char *jump : {"1", "0"}) {
        SCOPED_TRACE(jump);
        setting(60, QString::fromLatin1(jump));
        // The cursor is put on item 3 before each reload, so the two settings end on different
        // items (2 and 3).
        vm().Select_(3, true, true, false);
        const qsizetype downloads = listDownloads();
        const QStringList heard = said([&] { vm().Reload(); });
        EXPECT_EQ(listDownloads(), downloads + 1);
        // The first headline's date reflects the reload, so the list now shown is the one just
        // downloaded.
        EXPECT_TRUE(vm().m_news_s->Get_Date(1, 1, 1).endsWith(QStringLiteral("made 1 reload")));
        ASSERT_EQ(heard.size(), 2);
        EXPECT_EQ(heard[0], kReloading);
        if (jump == QLatin1String("1")) {
            EXPECT_EQ(vm().Get_Index(), 2);
            // With the jump, the second text is the title, the unread count of 2, the connector
            // string and the second headline, which ends in 二面.
            EXPECT_TRUE(heard[1].startsWith(title(65) + QStringLiteral("(未読2件)") + CStringTable::instance().Get_(2)))
                << heard[1].toStdString();
            EXPECT_TRUE(heard[1].endsWith(QStringLiteral("二面"))) << heard[1].toStdString();
        } else {
            EXPECT_EQ(heard[1], title(65));
            EXPECT_EQ(vm().Get_Index(), 3);
        }
        // The busy flag is cleared once the reload is done.
        EXPECT_FALSE(vm().IsMenuFixed());
    }
}

TEST_F(Reload, TheSourcesAreLoadedAgainUnderTheBusyFlagFromTheSourceList)
{
    begin();
    // An empty walk ends in the source list, menu 1.
    walk({});
    ASSERT_EQ(vm().Get_MenuNo(), 1);
    vm().Select_(1, true, true, false);
    QList<bool> busy;
    // Each yield records the busy flag; only true entries show that events ran only while the menu
    // was held.
    host.onYield = [&] { busy << vm().IsMenuFixed(); };
    host.calls.clear();
    EXPECT_EQ(said([&] { vm().Reload(); }), QStringList{kReloading});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));
    EXPECT_EQ(vm().Get_MenuNo(), 1);
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_FALSE(busy.isEmpty());
    EXPECT_FALSE(busy.contains(false));
    EXPECT_FALSE(vm().IsMenuFixed());

    // A site source's category list and an article are not reloaded.
    walk({1});
    host.calls.clear();
    EXPECT_EQ(said([&] { vm().Reload(); }), QStringList());
    toArticle(2);
    // The request count is taken before the article's Reload, so an unchanged count proves that
    // nothing was fetched.
    const qsizetype requests = server.requests().size();
    EXPECT_EQ(said([&] { vm().Reload(); }), QStringList());
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("Init_Tree")));
}

TEST_F(Reload, APageIsFetchedAgainAndReadOnFromItsLine)
{
    begin();
    toArticle(1);
    qint32 link = 0;
    // Scans for the first line containing 続き; the link == 0 condition stops the loop at the first
    // match.
    for (qint32 i = 1; i <= vm().m_mdata->Get_MessageMaxNum() && link == 0; ++i)
        link = line(i).contains(QStringLiteral("続き")) ? i : 0;
    ASSERT_GT(link, 0);
    vm().Select_(link, true, true, false);
    vm().Do_ReadingAction(server.url("/page.html"), 1, false);
    ASSERT_TRUE(vm().IsBrowser());
    vm().Stop_Read();
    vm().Select_(5, true, true, false);
    const QString fifth = line(5);
    ASSERT_TRUE(fifth.contains(QStringLiteral("行目"))) << fifth.toStdString();

    const QStringList heard = said([&] { vm().Reload(); });
    EXPECT_EQ(heard.value(0), kReloading);
    int fetched = 0;
    for (const RecordedRequest &r : server.requests())
        fetched += r.target == "/page.html" ? 1 : 0;
    // One fetch opened the page and the other came from the reload.
    EXPECT_EQ(fetched, 2);
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(vm().Get_Index(), 5);
    EXPECT_TRUE(vm().IsReadable());
    // The next step of the main loop reads the line reading stopped on.
    EXPECT_EQ(said([&] { vm().Read_Message(); }), QStringList{fifth});
}

TEST_F(Reload, ARuleFileOpensWithTheDesktopsProgramAsOneAddress)
{
    // The space in this file name must come out as %20 in the address handed outside.
    data.writeFile(QStringLiteral("param/ns_the news.param"), "SourceName=夕刊\nCategory=社会\n");
    data.writeFile(QStringLiteral("ns_plain.table"), "SourceName=号外\nCategory=速報\n");
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
    begin();
    walk({});
    const QStringList sources = vm().m_news_s->Get_SourceList();
    // 夕刊's rule file goes out as a sound and then an open of its encoded file address; the plug-in
    // source 号外 sends nothing outside.
    const struct {
        const char *source;
        QStringList outside;
    } cases[] = {
        {"夕刊",
         {QStringLiteral("sound ir_begin.wav"),
          QStringLiteral("open ") + QUrl::fromLocalFile(data.filePath(QStringLiteral("param/ns_the news.param")))
                                        .toString(QUrl::FullyEncoded)}},
        {"号外", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const qsizetype at = sources.indexOf(QString::fromUtf8(c.source));
        ASSERT_GE(at, 0);
        vm().Select_(qint32(at + 1), true, false, false);
        const QString readout = vm().Get_Text();
        outside.clear();
        // Edit repeats the item's readout in both cases.
        EXPECT_EQ(said([&] { vm().edit(); }), QStringList{readout});
        EXPECT_EQ(outside, c.outside);
        EXPECT_TRUE(outside.isEmpty() || outside.last().contains(QStringLiteral("ns_the%20news.param")));
    }
    // A site source's category list has no feed settings; the text is only said again.
    walk({1});
    // With no item selected, edit says nothing; once item 1 is selected it only repeats that
    // item's text.
    scripted.calls.clear();
    EXPECT_EQ(said([&] { vm().edit(); }), QStringList());
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().edit(); }), QStringList{vm().Get_Text()});
    // Nor can a feed be added to it.
    EXPECT_EQ(said([&] { vm().Add(); }), QStringList{vm().Get_Text()});
    // No dialog was opened for the category list.
    EXPECT_TRUE(scripted.calls.isEmpty());
}

} // namespace
