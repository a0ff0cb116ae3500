/*
 * Tests CNewsSource, which loads news plug-in libraries from the program folder plus one source
 * per rule file in the data folder's param folder. It numbers the sources from 1 and forwards each
 * question to the plug-in object behind a number. The fixture swaps the host's fatal-message and
 * pause hooks, and the plug-in message handler, for recorders, so failures and retry waits are
 * counted instead of shown. onPause lets a test act during a retry wait. Numbers out of range
 * answer empty, zero or false.
 */
#include "sources/CNewsSource.h"
#include "core/GlobalState.h"
#include "plugins/kit/PluginMessages.h"
#include "sources/HostHooks.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A data folder (the current directory), a program folder with test plug-ins, and the host, with
// its fatal message, its pause and the plug-ins' messages recorded.
class NewsSourceTest : public ::testing::Test
{
protected:
    NewsSourceTest()
    {
        // The recorders capture this fixture, so the destructor must undo them.
        HostHooks::setFatalMessage([this](const QString &text) { fatal << text; });
        HostHooks::setPause([this](int ms) {
            pauses << ms;
            if (onPause)
                onPause();
        });
        PluginMessages::setHandler([this](const QString &, const QString &text) { messages << text; });
        host.setProgramFolder(program.path());
    }
    ~NewsSourceTest() override
    {
        // The hooks are process-wide, and resetting them keeps a later test from calling into this
        // destroyed fixture.
        HostHooks::reset();
        PluginMessages::setHandler({});
    }

    // The test plug-ins echo these five arguments, joined by '|', at the start of Get_Date, as the
    // first test checks.
    bool load() { return host.InitInstance(QStringLiteral("UA"), QStringLiteral("proxy:8080"), 2000, 8000, 8000); }
    void rules(const QString &name, const QString &table) { data.writeFile(name, table.toUtf8()); }
    QStringList moduleNames() const
    {
        QStringList names;
        // Sources are numbered from 1 up to and including Get_Num.
        for (qint16 i = 1; i <= host.Get_Num(); ++i)
            names << host.Get_ModuleName(i);
        return names;
    }
    // Rule-file sources report their module path as an absolute path under the data folder's param
    // folder.
    QString paramPath(const QString &name) const { return QDir(data.filePath("param")).absoluteFilePath(name); }

    TempDataFolder data;
    TestProgramFolder program;
    CNewsSource host;
    QStringList fatal;
    QStringList messages;
    QList<int> pauses;
    std::function<void()> onPause;
};

TEST_F(NewsSourceTest, LoadsLibrariesByNameAndOneSourcePerRuleFile)
{
    // The result does not follow this order. The plain library comes first, then one source per
    // rule file: the .param files by name (a, b, f), then the .param2 file (c). The wick library
    // comes last. The .param3 file and the upper-case .PARAM file get no source.
    for (const char *build : {"ns_wick", "ns_tarn2", "ns_plain", "ns_tarn"})
        ASSERT_TRUE(program.addPlugin(build));
    // A file ending in ".SO" is not taken as a library. Because fatal stays empty, it is not
    // treated as a broken one either.
    program.writeFile("ns_upper.SO", "not even a library");
    rules("param/ns_b.param", "SourceName=B\n");
    rules("param/ns_a.param", "SourceName=A\n");
    rules("param/ns_c.param2", "SourceName=C\n");
    rules("param/ns_d.param3", "SourceName=D\n");
    rules("param/ns_e.PARAM", "SourceName=E\n");
    // The loose ns_f.param in the data folder is moved into param/. The older copy there goes to
    // param/trash under the numbered name ns_f(2).param.
    rules("ns_f.param", "SourceName=F\n");
    rules("param/ns_f.param", "SourceName=old F\n");

    ASSERT_TRUE(load());
    EXPECT_EQ(moduleNames(), (QStringList{"plain", "a", "b", "f", "c", "wick"}));
    EXPECT_EQ(host.Get_SourceList(), (QStringList{"ns_plain", "A", "B", "F", "C", "ns_wick"}));
    EXPECT_EQ(host.Get_WickIdx(), 6);
    // IsParam is true only for sources built from a rule file.
    EXPECT_FALSE(host.IsParam(1));
    EXPECT_TRUE(host.IsParam(2));
    EXPECT_EQ(host.Get_ModulePath(1), QDir(program.path()).absoluteFilePath("ns_plain.so"));
    EXPECT_EQ(host.Get_ModulePath(4), paramPath("ns_f.param"));
    // The loose rule file took the place of the one in param/, which waits in the trash, said.
    EXPECT_FALSE(QFile::exists(data.filePath("ns_f.param")));
    EXPECT_EQ(data.readFile("param/trash/ns_f(2).param"), QByteArray("SourceName=old F\n"));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(),
              QStringLiteral("それまでの ns_f.param は、ゴミ箱に ns_f(2).param として残しました"));
    // What each plug-in's InitInstance received.
    EXPECT_EQ(host.Get_Date(1, 1, 1), QStringLiteral("UA|proxy:8080|2000|8000|8000|made "));
    EXPECT_EQ(host.Get_Date(2, 1, 1),
              QStringLiteral("UA|proxy:8080|2000|8000|8000|") + paramPath("ns_a.param") + QStringLiteral("|made "));
    // A name whose extension differs in letter case is no broken plug-in.
    EXPECT_TRUE(fatal.isEmpty());
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(NewsSourceTest, RejectedRuleFileRenumbersLaterSources)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    ASSERT_TRUE(program.addPlugin("ns_wick"));
    rules("param/ns_1.param", "SourceName=one\n");
    // A non-empty Reject= makes the plug-in refuse the file and pass its text on as a message. The
    // empty Reject= in ns_3 also drops that source, but no message is recorded for it.
    rules("param/ns_2.param", "SourceName=two\nReject=twoモジュールのCategory1に文法エラーがあります\n");
    rules("param/ns_3.param", "SourceName=three\nReject=\n");
    rules("param/ns_4.param", "SourceName=four\n");

    ASSERT_TRUE(load());
    // The surviving sources close up, so four becomes number 2 and the wick index moves to 3.
    EXPECT_EQ(host.Get_SourceList(), (QStringList{"one", "four", "ns_wick"}));
    EXPECT_EQ(host.Get_WickIdx(), 3);
    EXPECT_EQ(messages, QStringList{QStringLiteral("twoモジュールのCategory1に文法エラーがあります")});
    EXPECT_TRUE(pauses.isEmpty());

    rules("param/ns_2.param", "SourceName=two\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(host.Get_SourceList(), (QStringList{"one", "two", "four", "ns_wick"}));
    EXPECT_EQ(host.Get_WickIdx(), 4);

    // A load without the announcements source keeps its old number.
    QFile::remove(program.filePath("ns_wick.so"));
    // Get_WickIdx keeps 4 although only three sources remain, so the index alone does not show
    // that the library loaded.
    ASSERT_TRUE(load());
    EXPECT_EQ(host.Get_WickIdx(), 4);
}

TEST_F(NewsSourceTest, NoSourcesAtAll)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    rules("param/ns_x.param2", "SourceName=X\n");
    // ns_tarn with only a .param2 file yields no sources at all, and InitInstance then returns
    // false.
    EXPECT_FALSE(load());
    EXPECT_EQ(host.Get_Num(), 0);
    EXPECT_EQ(host.Get_SourceList(), QStringList());
    EXPECT_EQ(host.Get_WickIdx(), 0);
}

TEST_F(NewsSourceTest, OptionsAndTheEmptyAnswersOutOfRange)
{
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    rules("param/ns_r.param", "SourceName=R\nOptions=x|y|1\n");
    ASSERT_TRUE(load());

    // For the plain library, options 1 and 2 answer "0", while 0, 3 and -1 answer empty.
    EXPECT_EQ((QStringList{host.Get_Option(1, 0), host.Get_Option(1, 1), host.Get_Option(1, 2), host.Get_Option(1, 3),
                           host.Get_Option(1, -1)}),
              (QStringList{"", "0", "0", "", ""}));
    // Rule-file sources are never asked for options.
    EXPECT_EQ(host.Get_Option(2, 2), QString());

    // 0, one past the last source, and a negative number are all out of range. Every query must
    // give its empty, zero or false answer, and Make_NewsList must give a false optional.
    for (const qint16 source : {qint16(0), qint16(3), qint16(-1)}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(host.Get_SourceName(source), QString());
        EXPECT_EQ(host.Get_ModuleName(source), QString());
        EXPECT_EQ(host.Get_ModulePath(source), QString());
        EXPECT_FALSE(host.IsParam(source));
        EXPECT_EQ(host.Get_Option(source, 0), QString());
        EXPECT_EQ(host.Get_CategoryNum(source, QString()), 0);
        EXPECT_EQ(host.Get_CategoryName(source, 1), QString());
        EXPECT_EQ(host.Get_CategoryNames(source), QStringList());
        EXPECT_EQ(host.Make_NewsList(source, 1), std::optional<bool>(false));
        EXPECT_EQ(host.Get_NewsNum(source, 1), 0);
        EXPECT_EQ(host.Get_Contents(source, 1, 1), QString());
        EXPECT_EQ(host.Get_URL(source, 1, 1), QString());
        EXPECT_EQ(host.Get_Title(source, 1, 1), QString());
        EXPECT_EQ(host.Get_Date(source, 1, 1), QString());
        EXPECT_EQ(host.Get_CategoryPath(source, 1), QString());
        EXPECT_FALSE(host.Go_Trash(source));
        EXPECT_FALSE(host.Go_Trash_fromCategory(source, 1));
    }

    // After ExitInstance the list is empty, and former numbers answer as out of range.
    host.ExitInstance();
    EXPECT_EQ(host.Get_Num(), 0);
    EXPECT_EQ(host.Get_SourceName(1), QString());
}

TEST_F(NewsSourceTest, ForwardsCategoriesAndArticles)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    rules("param/ns_news.param", "SourceName=News\nCategory=国内\nItem=Ωcafé|http://127.0.0.1/1|本文1\n"
                                 "Item=two|http://127.0.0.1/2|本文2\nCategory=海外\n");
    ASSERT_TRUE(load());

    // The categories are not loaded before the first question about them.
    EXPECT_EQ(host.Get_CategoryPath(1, 1), QString());
    EXPECT_FALSE(host.Go_Trash_fromCategory(1, 1));
    // An empty name counts every category of the source, while the name "News" here yields 0.
    EXPECT_EQ(host.Get_CategoryNum(1, QString()), 2);
    EXPECT_EQ(host.Get_CategoryNum(1, QStringLiteral("News")), 0);
    // Categories are 1-based, and the one past the end gives an empty path and a false trash call.
    EXPECT_EQ(host.Get_CategoryPath(1, 2), QStringLiteral("海外.param4"));
    EXPECT_EQ(host.Get_CategoryPath(1, 3), QString());
    EXPECT_TRUE(host.Go_Trash_fromCategory(1, 2));
    EXPECT_FALSE(host.Go_Trash_fromCategory(1, 3));
    EXPECT_EQ(host.Get_CategoryName(1, 1), QStringLiteral("国内"));
    EXPECT_EQ(host.Get_CategoryName(1, 3), QString());
    EXPECT_EQ(host.Get_CategoryNames(1), (QStringList{"国内", "海外"}));

    EXPECT_EQ(host.Get_NewsNum(1, 1), 0);
    // The third argument asks for a reload, which the test plug-in records at the end of its Date
    // text. Without it the text ends in "made 1".
    EXPECT_EQ(host.Make_NewsList(1, 1, true), std::optional<bool>(true));
    EXPECT_TRUE(host.Get_Date(1, 1, 1).endsWith(QStringLiteral("made 1 reload")));
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    EXPECT_TRUE(host.Get_Date(1, 1, 1).endsWith(QStringLiteral("made 1")));
    // There is no category 9, so the answer is false rather than nullopt.
    EXPECT_EQ(host.Make_NewsList(1, 9), std::optional<bool>(false));
    EXPECT_EQ(host.Get_NewsNum(1, 1), 2);
    // The title as the system code page holds it: é has no place there.
    EXPECT_EQ(host.Get_Title(1, 1, 1), QStringLiteral("Ωcaf?"));
    EXPECT_EQ(host.Get_Contents(1, 1, 2), QStringLiteral("本文2"));
    EXPECT_EQ(host.Get_URL(1, 1, 2), QStringLiteral("http://127.0.0.1/2"));
    EXPECT_EQ(host.Get_Contents(1, 1, 3), QString());
}

TEST_F(NewsSourceTest, OlderPluginGetsTheSecondMakeNewsListCall)
{
    ASSERT_TRUE(program.addPlugin("ns_legacy"));
    ASSERT_TRUE(load());
    EXPECT_EQ(host.Get_Option(1, 2), QString());
    // Even with the reload flag set, the host reaches this plug-in's Make_NewsList and gets a
    // list.
    EXPECT_EQ(host.Make_NewsList(1, 1, true), std::optional<bool>(true));
    EXPECT_EQ(host.Get_URL(1, 1, 2), QStringLiteral("http://127.0.0.1/a2"));
    // Its Make_NewsList throws for a category it lacks: both calls fail and the failure is passed on.
    EXPECT_EQ(host.Make_NewsList(1, 7), std::nullopt);
    // Members with another signature or result type are failed calls.
    EXPECT_EQ(host.Get_NewsNum(1, 1), 0);
    EXPECT_EQ(host.Get_Title(1, 1, 1), QString());
    EXPECT_EQ(host.Get_CategoryNames(1), QStringList());
}

TEST_F(NewsSourceTest, BrokenLibraryIsTriedTwiceThenFatal)
{
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    // The plain build is copied under a second name. Like the non-library file, that copy is not
    // loaded and gets its own fatal message.
    ASSERT_TRUE(program.addPlugin("ns_plain", "ns_other.so"));
    program.writeFile("ns_broken.so", "not a library");
    ASSERT_TRUE(load());

    const QString tail = QStringLiteral(")の再登録に失敗しました。ＯＫボタンを押して終了してください。\r\n"
                                        "この問題を解決するには、Tolvaneのインストールフォルダを全て削除してから、"
                                        "再インストールをおこなってください。");
    // Each library that fails gets one fatal message, in name order. Each is tried a second time
    // after a 1000 ms pause.
    EXPECT_EQ(fatal, (QStringList{QStringLiteral("モジュールDLL(ns_broken.so") + tail,
                                  QStringLiteral("モジュールDLL(ns_other.so") + tail}));
    EXPECT_EQ(pauses, (QList<int>{1000, 1000}));
    EXPECT_EQ(moduleNames(), QStringList{"plain"});
}

TEST_F(NewsSourceTest, LibraryThatAppearsDuringTheWaitLoads)
{
    // The half-written file fails on the first try. During the 1000 ms wait, onPause puts a real
    // build in its place, so the second try loads with no fatal message.
    program.writeFile("ns_wick.so", "half copied");
    onPause = [this] { program.addPlugin("ns_wick"); };
    ASSERT_TRUE(load());
    EXPECT_EQ(pauses, QList<int>{1000});
    EXPECT_TRUE(fatal.isEmpty());
    EXPECT_EQ(host.Get_WickIdx(), 1);
}

TEST_F(NewsSourceTest, InitInstanceThatThrowsIsRetriedOnceForEachObject)
{
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    // Fail=1 makes that object's InitInstance throw. Each such object is retried once after its
    // own pause and then reported as fatal, while C loads normally.
    rules("param/ns_a.param", "SourceName=A\nFail=1\n");
    rules("param/ns_b.param", "SourceName=B\nFail=1\n");
    rules("param/ns_c.param", "SourceName=C\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(pauses, (QList<int>{1000, 1000}));
    EXPECT_EQ(fatal.size(), 2);
    EXPECT_EQ(host.Get_SourceList(), QStringList{"C"});
}

TEST_F(NewsSourceTest, CallsDuringACallAreRefusedAndAReloadWaits)
{
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    ASSERT_TRUE(load());
    ASSERT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    ASSERT_EQ(host.Get_NewsNum(1, 1), 2);

    // The plug-in's Make_NewsList lets events run, as a download does.
    struct Seen {
        qint32 newsNum = -1;
        QString name;
        bool reloaded = true;
        qint16 count = -1;
    } seen;
    // The timer fires inside the plug-in's event loop while Make_NewsList(1, 2) runs. Every query
    // made then is refused, and the reload is put off until the call returns.
    QTimer::singleShot(0, [&] {
        seen.newsNum = host.Get_NewsNum(1, 1);
        seen.name = host.Get_SourceName(1);
        seen.reloaded = load();
        seen.count = host.Get_Num();
    });
    EXPECT_EQ(host.Make_NewsList(1, 2), std::optional<bool>(true));
    // Refused queries give the out-of-range answers: 0 and an empty name. load() answers false and
    // the count is still 1.
    EXPECT_EQ(seen.newsNum, 0);
    EXPECT_EQ(seen.name, QString());
    EXPECT_FALSE(seen.reloaded);
    EXPECT_EQ(seen.count, 1);
    // The reload ran once the call had returned: a fresh object has made no list yet.
    EXPECT_EQ(host.Get_Num(), 1);
    EXPECT_EQ(host.Get_NewsNum(1, 1), 0);

    QTimer::singleShot(0, [&] {
        // ExitInstance during a call is put off as well: the count is still 1 inside the call and
        // 0 once it has returned.
        host.ExitInstance();
        seen.count = host.Get_Num();
    });
    EXPECT_EQ(host.Make_NewsList(1, 1), std::optional<bool>(true));
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(host.Get_Num(), 0);
}

} // namespace
