/*
 * Checks SourceTrash, which lists the ns_ rule files in param/trash by the SourceName they hold.
 * It restores or deletes them by their 1-based place in the last list it made. When a file already
 * sits at the destination, that file is kept under a (2) name and a notice is left in GlobalState.
 * Also checks the host's Go_Trash, which moves a source's rule file into the trash the same way.
 */
#include "sources/SourceTrash.h"
#include "core/GlobalState.h"
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file name that cannot be removed or replaced: a folder with something in it.
void blockWithFolder(const TempDataFolder &data, const QString &name)
{
    // Removing the file first lets the folder take its name. The file inside keeps the folder from
    // being removed.
    QFile::remove(data.filePath(name));
    data.writeFile(name + QStringLiteral("/keep"), "x");
}

TEST(SourceTrash, ListsFilesByTheNameWrittenInThem)
{
    TempDataFolder data;
    const struct {
        const char *file;
        QByteArray text;
    } files[] = {
        {"param/trash/ns_feed.param4", "# feed\n[NewsSource]\nSourceName=  World  \nRSS=http://127.0.0.1/\n"},
        {"param/trash/ns_site.param2", "[NewsSource]\r\nSourceName=World\r\n"},
        {"param/trash/ns_nosection.param", "SourceName=Lost\n[Body]\n"},
        {"param/trash/ns_before.param3", "SourceName=Early\n[NewsSource]\n"},
        {"param/trash/ns_blank.param", "[NewsSource]\nSourceName=   \n"},
        {"param/trash/ns_twice.param", "[NewsSource]\nSourceName=First\n[Category]\nSourceName=Second\n"},
        {"param/trash/ns_case.param", "[NewsSource]\nsourcename=lower\n"},
        {"param/trash/ns_sjis.param", "[NewsSource]\nSourceName=\x93\xfa\x96\x7b\n"},
        {"param/trash/other.param", "[NewsSource]\nSourceName=Not ours\n"},
        // Kept by the user all the same: listed by its file name.
        {"param/trash/ns_utf16.param4", QByteArray("[\0N\0", 4)},
    };
    for (const auto &f : files)
        data.writeFile(QString::fromLatin1(f.file), f.text);

    SourceTrash trash;
    // A name counts only after a [NewsSource] line, even under a later section, and the last one
    // wins. The key is case-sensitive, the value is trimmed and a blank value is skipped. Files
    // not named ns_ are skipped, and .param4 files are marked （RSS）.
    EXPECT_EQ(trash.Get_TrashList(),
              (QStringList{"日本", "Second", "（RSS）World", "World", "（RSS）ns_utf16.param4（読み込めません）"}));
    // count is the size of the last list made; before any list it is 0.
    EXPECT_EQ(trash.count(), 5);
    // Each call reads the folder again.
    QFile::remove(data.filePath("param/trash/ns_sjis.param"));
    EXPECT_EQ(trash.Get_TrashList(),
              (QStringList{"Second", "（RSS）World", "World", "（RSS）ns_utf16.param4（読み込めません）"}));
}

TEST(SourceTrash, RestoresAndDeletesByPositionOfTheLastList)
{
    TempDataFolder data;
    data.writeFile("param/trash/ns_a.param", "[NewsSource]\nSourceName=A trashed\n");
    data.writeFile("param/trash/ns_b.param", "[NewsSource]\nSourceName=B\n");
    data.writeFile("param/ns_a.param", "[NewsSource]\nSourceName=A current\n");
    SourceTrash trash;
    ASSERT_EQ(trash.Get_TrashList(), (QStringList{"A trashed", "B"}));

    // The file edited since in param/ is not lost: it waits in the trash under a name of its own, said.
    GlobalState::reset();
    EXPECT_TRUE(trash.GoBack_Trash(1));
    EXPECT_EQ(data.readFile("param/ns_a.param"), QByteArray("[NewsSource]\nSourceName=A trashed\n"));
    EXPECT_FALSE(QFile::exists(data.filePath("param/trash/ns_a.param")));
    EXPECT_EQ(data.readFile("param/trash/ns_a(2).param"), QByteArray("[NewsSource]\nSourceName=A current\n"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("それまでの ns_a.param は、ゴミ箱に ns_a(2).param として残しました"));
    // The table stays as last listed.
    EXPECT_FALSE(trash.GoBack_Trash(1));
    // Deleting the entry whose file was already restored still gives true.
    EXPECT_TRUE(trash.Remove_FromTrash(1));

    EXPECT_TRUE(trash.Remove_FromTrash(2));
    EXPECT_FALSE(QFile::exists(data.filePath("param/trash/ns_b.param")));
    // Positions that are zero, negative or past the end are refused.
    for (const qint32 idx : {0, 3, -1}) {
        EXPECT_FALSE(trash.Remove_FromTrash(idx)) << idx;
        EXPECT_FALSE(trash.GoBack_Trash(idx)) << idx;
    }
}

TEST(SourceTrash, FailedMovesAndDeletionsAnswerFalseAndLoseNothing)
{
    TempDataFolder data;
    data.writeFile("param/trash/ns_a.param", "[NewsSource]\nSourceName=A\n");
    data.writeFile("param/trash/ns_b.param", "[NewsSource]\nSourceName=B\n");
    SourceTrash trash;
    ASSERT_EQ(trash.count(), 0);
    ASSERT_EQ(trash.Get_TrashList().size(), 2);

    blockWithFolder(data, "param/ns_a.param");
    // The folder holds the destination name, so the restore fails and the trash copy stays as it
    // was.
    EXPECT_FALSE(trash.GoBack_Trash(1));
    EXPECT_EQ(data.readFile("param/trash/ns_a.param"), QByteArray("[NewsSource]\nSourceName=A\n"));

    blockWithFolder(data, "param/trash/ns_b.param");
    EXPECT_FALSE(trash.Remove_FromTrash(2));
}

class TrashThroughHostTest : public ::testing::Test
{
protected:
    TrashThroughHostTest()
    {
        HostHooks::setFatalMessage([](const QString &) {});
        // The sources loaded are ns_plain and Site, which comes from the rule file written below.
        EXPECT_TRUE(program.addPlugin("ns_tarn"));
        EXPECT_TRUE(program.addPlugin("ns_plain"));
        data.writeFile("param/ns_site.param", "SourceName=Site\n");
        // A trash copy with the same name, to be kept aside as ns_site(2).param.
        data.writeFile("param/trash/ns_site.param", "older copy");
        host.setProgramFolder(program.path());
    }
    ~TrashThroughHostTest() override { HostHooks::reset(); }

    TempDataFolder data;
    TestProgramFolder program;
    CNewsSource host;
};

TEST_F(TrashThroughHostTest, RuleFileGoesToTheTrashKeepingAnOlderCopy)
{
    ASSERT_TRUE(host.InitInstance("UA", "", 2000, 8000, 8000));
    ASSERT_EQ(host.Get_SourceList(), (QStringList{"ns_plain", "Site"}));

    GlobalState::reset();
    // Source 1, ns_plain, cannot be put in the trash.
    EXPECT_FALSE(host.Go_Trash(1));
    EXPECT_TRUE(host.Go_Trash(2));
    EXPECT_EQ(data.readFile("param/trash/ns_site.param"), QByteArray("SourceName=Site\n"));
    EXPECT_EQ(data.readFile("param/trash/ns_site(2).param"), QByteArray("older copy"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("ゴミ箱にあった同じ名前の ns_site.param は、ns_site(2).param として残しました"));
    EXPECT_FALSE(QFile::exists(data.filePath("param/ns_site.param")));
    // The file is gone now; the source stays until the next load.
    EXPECT_FALSE(host.Go_Trash(2));
    EXPECT_EQ(host.Get_SourceName(2), QStringLiteral("Site"));
    // Position 3 is past the two sources.
    EXPECT_FALSE(host.Go_Trash(3));

    ASSERT_TRUE(host.InitInstance("UA", "", 2000, 8000, 8000));
    // After a reload the trashed source is gone.
    EXPECT_EQ(host.Get_Num(), 1);
}

TEST_F(TrashThroughHostTest, FailedMoveKeepsBothCopies)
{
    ASSERT_TRUE(host.InitInstance("UA", "", 2000, 8000, 8000));
    blockWithFolder(data, "param/trash/ns_site.param");
    // The move fails, and both the rule file and the blocking folder stay.
    EXPECT_FALSE(host.Go_Trash(2));
    EXPECT_EQ(data.readFile("param/ns_site.param"), QByteArray("SourceName=Site\n"));
    EXPECT_TRUE(QFile::exists(data.filePath("param/trash/ns_site.param/keep")));
}

} // namespace
