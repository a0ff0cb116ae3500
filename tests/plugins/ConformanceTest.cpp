#include "support/PluginConformance.h"
#include "support/TestProgramFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

using ::testing::IsEmpty;

namespace {

using ISourcePlugin::Kind;

// Conforms only by its members: a local class shows what the checker notices.
class HalfSource : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE bool InitInstance(QString, QString, int, int, int) { return true; }
    Q_INVOKABLE QString Get_SourceName() { return {}; }
    Q_INVOKABLE int Get_CategoryNum() { return 0; }
    Q_INVOKABLE bool Make_NewsList(qint16, bool) { return true; }

private:
    Q_INVOKABLE QString Get_CategoryName(qint16) { return {}; }
};

TEST(Conformance, TestPluginBuildsConform)
{
    EXPECT_THAT(PluginConformance::checkLibrary(TestProgramFolder::pluginBuild("ns_plain"), Kind::Plain), IsEmpty());
    EXPECT_THAT(PluginConformance::checkLibrary(TestProgramFolder::pluginBuild("ns_tarn"), Kind::RuleFile), IsEmpty());
    EXPECT_THAT(PluginConformance::checkLibrary(TestProgramFolder::pluginBuild("ns_wick"), Kind::Feed), IsEmpty());
}

TEST(Conformance, NamesEveryWrongMember)
{
    const QStringList problems =
        PluginConformance::checkLibrary(TestProgramFolder::pluginBuild("ns_legacy"), Kind::Plain);
    EXPECT_THAT(problems, ::testing::Contains(
                              QStringLiteral("missing Make_NewsList(short,bool) (found bool Make_NewsList(short))")));
    EXPECT_THAT(problems,
                ::testing::Contains(QStringLiteral("missing Get_NewsNum(short) (found int Get_NewsNum(int))")));
    EXPECT_THAT(problems, ::testing::Contains(QStringLiteral("Get_Title(short,int) answers int, not QString")));
    EXPECT_THAT(problems, ::testing::Contains(QStringLiteral("missing Get_Option()")));
}

TEST(Conformance, ChecksSignaturesResultsAndAccess)
{
    HalfSource half;
    const QStringList problems = PluginConformance::checkObject(half, Kind::Plain);
    EXPECT_THAT(problems, ::testing::Contains(QStringLiteral("Get_CategoryNum() answers int, not short")));
    EXPECT_THAT(problems,
                ::testing::Contains(QStringLiteral("Get_CategoryName(short) is not a public invokable member")));
    EXPECT_THAT(problems, ::testing::Contains(
                              QStringLiteral("missing Make_NewsList(short) (found bool Make_NewsList(short,bool))")));
    EXPECT_FALSE(problems.join('\n').contains(QStringLiteral("InitInstance")));
    EXPECT_THAT(PluginConformance::checkObject(half, Kind::RuleFile),
                ::testing::Contains(QStringLiteral("missing InitInstance(QString,QString,int,int,int,QString) (found "
                                                   "bool InitInstance(QString,QString,int,int,int))")));
}

TEST(Conformance, ClassNameMustBeTheFileName)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.addPlugin("ns_plain", "ns_other.so"));
    EXPECT_THAT(PluginConformance::checkLibrary(folder.filePath("ns_other.so"), Kind::Plain),
                ::testing::ElementsAre(
                    QStringLiteral("class name \"ns_plain\" differs from the file's base name \"ns_other\"")));
    folder.writeFile("ns_broken.so", "not a library");
    const QStringList broken = PluginConformance::checkLibrary(folder.filePath("ns_broken.so"), Kind::Plain);
    ASSERT_EQ(broken.size(), 1);
    EXPECT_TRUE(broken[0].startsWith(QStringLiteral("not a Qt plug-in")));
}

} // namespace

#include "ConformanceTest.moc"
