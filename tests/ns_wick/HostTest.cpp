/*
 * Tests the built announcements plugin as other code sees it. One test checks it against the
 * plugin interface, and one has the real host load it from a temporary program folder. A third
 * checks that calling InitInstance again on the fixture's instance keeps its name, categories,
 * options and any list already made. Host calls number sources, categories and items from 1.
 */
#include "WickFixture.h"

#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>

#include <QFile>

namespace {

TEST(WickPlugin, ConformsToTheInterface)
{
    EXPECT_THAT(PluginConformance::checkLibrary(QStringLiteral(TOLVANE_NS_WICK), ISourcePlugin::Kind::Plain),
                ::testing::IsEmpty());
}

// The built library in a program folder, as the host loads it.
TEST_F(WickTest, TheHostLoadsItAsTheAnnouncementsSource)
{
    server.on("/tolvane/update.txt", HttpScript().body("●新版\r\n\r\n公開しました"));
    TestProgramFolder program;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_WICK), program.filePath(QStringLiteral("ns_wick.so"))));
    // Any fatal message the host reports while loading becomes a test failure. The reset at the
    // end clears the hook for later tests.
    HostHooks::setFatalMessage([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    CNewsSource host;
    host.setProgramFolder(program.path());
    ASSERT_TRUE(host.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));

    ASSERT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_WickIdx(), 1);
    EXPECT_EQ(host.Get_SourceName(1), QStringLiteral("ソフト更新情報"));
    EXPECT_EQ(host.Get_Option(1, 2), QStringLiteral("0"));
    ASSERT_EQ(host.Get_CategoryNum(1, QString()), 5);
    EXPECT_EQ(host.Get_CategoryNames(1),
              (QStringList{"アップデート情報", "バグレポート", "Ｑ＆Ａ", "その他のソフト紹介", "作者のメッセージ"}));
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 1);
    // The contents begin with the line break that follows the title, so they differ from the
    // parsed body alone.
    EXPECT_EQ(host.Get_Contents(1, 1, 1), QStringLiteral("\r\n公開しました"));
    EXPECT_EQ(host.IsRead(1, 1, 1), 1);
    HostHooks::reset();
}

TEST_F(WickTest, NamesAndListsSurviveASecondSetUp)
{
    EXPECT_EQ(source.Get_SourceName(), QStringLiteral("ソフト更新情報"));
    EXPECT_EQ(source.Get_CategoryNum(), 5);
    EXPECT_EQ(source.Get_CategoryName(3), QStringLiteral("Ｑ＆Ａ"));
    EXPECT_EQ(source.Get_Option(), (QStringList{"", "0", "0"}));

    server.on("/tolvane/update.txt", HttpScript().body("●A\r\n\r\nbody"));
    ASSERT_TRUE(source.Make_NewsList(1, false));
    ASSERT_TRUE(source.InitInstance(QStringLiteral("UA"), QString(), 2000, 2000, 2000));
    EXPECT_EQ(source.Get_NewsNum(1), 1);
    // The list made before the second set-up is still within its hour.
    EXPECT_TRUE(source.Make_NewsList(1, false));
    // There is one request because the list made before the second set-up was reused, not
    // downloaded again.
    EXPECT_EQ(requestsFor("/tolvane/update.txt"), 1);
}

} // namespace
