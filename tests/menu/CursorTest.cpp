#include "MenuFixture.h"

#include "core/GlobalState.h"
#include "webtext/CMessageData.h"

namespace {

class CursorTest : public MenuFixture
{
protected:
    void SetUp() override { startQuietly(); }

    // The main menu holding item1 .. item<count>, the cursor on `cursor`.
    void list(int count, qint32 cursor)
    {
        QStringList items;
        for (int i = 1; i <= count; ++i)
            items << QStringLiteral("item%1").arg(i);
        VoiceMenuProbe::items(vm()) = items;
        VoiceMenuProbe::cursor(vm()) = cursor;
    }
};

TEST_F(CursorTest, MovesWrapOnSingleStepsClampOtherwiseAndReadOutBySetting33)
{
    struct Case {
        const char *readout; // setting 33
        qint32 from;
        qint32 delta;
        bool absolute;
        qint32 to;
        const char *said;
    };
    const Case cases[] = {
        // Every readout numbered.
        {"0", 0, 1, false, 1, "1 item1"},
        {"0", 0, -1, false, 12, "12 item12"},
        {"0", 12, 1, false, 1, "1 item1"},
        {"0", 1, -1, false, 12, "12 item12"},
        {"0", 4, 1, false, 5, "5 item5"},
        // Pages stop at the ends.
        {"0", 8, 10, false, 12, "12 item12"},
        {"0", 3, -10, false, 1, "1 item1"},
        {"0", 5, 100, false, 12, "12 item12"},
        {"0", 5, -100, false, 1, "1 item1"},
        // Typed numbers arrive as moves from the cursor: one past the end is a single step.
        {"0", 12, 1, false, 1, "1 item1"},
        {"0", 3, 17, false, 12, "12 item12"},
        // Absolute targets never wrap.
        {"0", 3, 7, true, 7, "7 item7"},
        {"0", 3, 0, true, 1, "1 item1"},
        {"0", 3, 40, true, 12, "12 item12"},
        {"0", 0, 1, true, 1, "1 item1"},
        // The item alone.
        {"1", 0, 1, false, 1, "item1"},
        {"1", 12, 1, false, 1, "item1"},
        // Numbers on the first and last items and past an end.
        {"2", 0, 1, false, 1, "1 item1"},
        {"2", 1, 1, false, 2, "item2"},
        {"2", 11, 1, false, 12, "12 item12"},
        {"2", 0, -1, false, 12, "12 item12"},
        {"2", 12, 1, false, 1, "1 item1"},
        {"2", 8, 10, false, 12, "12 item12"},
        // Numbers only past an end.
        {"3", 0, 1, false, 1, "item1"},
        {"3", 0, -1, false, 12, "12 item12"},
        {"3", 11, 1, false, 12, "item12"},
        {"3", 12, 1, false, 1, "1 item1"},
        {"3", 8, 10, false, 12, "12 item12"},
        {"3", 3, 0, true, 1, "1 item1"},
        // Anything else numbers every readout.
        {"9", 4, 1, false, 5, "5 item5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "setting 33 " << c.readout << ", from " << c.from << " by " << c.delta
                                          << (c.absolute ? " absolute" : ""));
        setting(33, c.readout);
        list(12, c.from);
        EXPECT_EQ(said([&] { vm().Select_(c.delta, c.absolute, false, false); }), QStringList{c.said});
        EXPECT_EQ(vm().Get_Index(), c.to);
        EXPECT_EQ(vm().Get_Text(), c.said);
    }
}

TEST_F(CursorTest, SilentMovesSpeakNothingButKeepTheReadout)
{
    list(5, 2);
    EXPECT_TRUE(said([&] { vm().Select_(2, false, true, false); }).isEmpty());
    EXPECT_EQ(vm().Get_Index(), 4);
    EXPECT_EQ(vm().Get_Text(), "4 item4");
}

TEST_F(CursorTest, AMoveHintsTheNearItemsNearestFirstAsTheyWouldBeReadAndSpeaksOnlyItsOwn)
{
    struct Case {
        const char *readout; // setting 33
        qint32 from;
        qint32 delta;
        QStringList hinted; // the nearest first, below before above
    };
    const Case cases[] = {
        {"1", 2, 1, {"item4", "item2", "item5", "item1"}},
        // Past an end the neighbour wraps round, and is read as one that left the list; those
        // further away stop at the end.
        {"3", 4, 1, {"1 item1", "item4", "item3", "item2"}},
        {"3", 2, -1, {"item2", "5 item5", "item3", "item4"}},
        {"0", 3, 0, {"2 item2", "5 item5", "3 item3", "4 item4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "setting 33 " << c.readout << ", from " << c.from);
        setting(33, c.readout);
        list(5, c.from);
        // Only what the move said: the hints come after it and are never spoken.
        const QStringList spokenNow = said([&] { vm().Select_(c.delta, c.delta == 0, false, false); });
        ASSERT_EQ(spokenNow.size(), 1);
        QStringList hinted;
        for (const RecordingEngine::Prepared &p : rig.engine.prepared())
            hinted << p.text;
        EXPECT_EQ(hinted, c.hinted);
    }
}

TEST_F(CursorTest, HugeMovesAndTargetsStayInTheList)
{
    list(5, 3);
    vm().Select_(std::numeric_limits<qint32>::max(), false, false, false);
    EXPECT_EQ(vm().Get_Index(), 5);
    vm().Select_(std::numeric_limits<qint32>::min(), false, false, false);
    EXPECT_EQ(vm().Get_Index(), 1);
    vm().Select_(std::numeric_limits<qint32>::min(), true, false, false);
    EXPECT_EQ(vm().Get_Index(), 1);
}

TEST_F(CursorTest, AMoveInAMenuWithoutItemsSaysSoForced)
{
    // Main-menu item 1 leads to the news sources, which has no sources here.
    vm().Select_(1, true, true, false);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"ニュースソースメニューです"});
    EXPECT_EQ(vm().Get_MenuNo(), 1);
    for (qint32 delta : {1, -1, 10, -100}) {
        EXPECT_EQ(said([&] { vm().Select_(delta, false, false, false); }), QStringList{"データがありません。"});
        EXPECT_EQ(vm().Get_Index(), 0);
        // Forced: nothing cuts into it until it has been spoken.
        EXPECT_TRUE(GlobalState::instance().m_block_speak);
    }
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"メニュー項目を選択してください"});
    EXPECT_EQ(vm().Get_Text(), "データがありません。");
}

TEST_F(CursorTest, MovesSetTheLevelOfTheirMenu)
{
    struct Case {
        qint16 menu;
        qint16 source, category;
        qint32 article;
    };
    for (const Case &c : {Case{1, 2, 6, 7}, Case{64, 5, 2, 7}, Case{65, 5, 6, 2}, Case{5, 5, 6, 7}}) {
        SCOPED_TRACE(c.menu);
        VoiceMenuProbe::Set_Menu(vm(), c.menu);
        VoiceMenuProbe::setRoad(vm(), 5, 6, 7);
        list(3, 1);
        vm().Select_(1, false, true, false);
        EXPECT_EQ(VoiceMenuProbe::source(vm()), c.source);
        EXPECT_EQ(VoiceMenuProbe::category(vm()), c.category);
        EXPECT_EQ(VoiceMenuProbe::article(vm()), c.article);
        EXPECT_EQ(vm().Get_SourceIdx(), c.source);
        EXPECT_EQ(vm().Get_CategoryIdx(), c.category);
    }
}

TEST_F(CursorTest, TheHeadlineListPutsTheWaitingNoticeInFrontOnce)
{
    VoiceMenuProbe::Set_Menu(vm(), 65);
    list(3, 0);
    VoiceMenuProbe::prefix(vm()) = QStringLiteral("次のカテゴリ、");
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"次のカテゴリ、1 item1"});
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"2 item2"});
}

TEST_F(CursorTest, ReadoutStylesOfTheSettingsAndFindMenus)
{
    struct Case {
        qint16 menu;
        qint16 findMenu;
        qint32 from, delta;
        const char *said;
    };
    const Case cases[] = {
        {25, 0, 2, 1, "item3"},   // a voice level: the item alone
        {44, 0, 4, -10, "item1"}, // font size: the item alone, also past an end
        {28, 0, 1, 1, "item2"},   // engines: the number only past an end
        {32, 0, 3, 1, "1 item1"}, //
        {67, 66, 1, 1, "item2"},  // hits among article lines are read as lines
        {67, 5, 1, 1, "2 item2"}, // hits in a list are numbered
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        VoiceMenuProbe::findMenu(vm()) = c.findMenu;
        VoiceMenuProbe::Set_Menu(vm(), c.menu);
        list(3, c.from);
        EXPECT_EQ(said([&] { vm().Select_(c.delta, false, false, false); }), QStringList{c.said});
    }
}

TEST_F(CursorTest, ProTalkerHearsBarsForBlanksOutsideTheEngineLists)
{
    GlobalState::instance().ProTalkerEngine = true;
    VoiceMenuProbe::items(vm()) = QStringList{QStringLiteral("朝の　ニュース  一覧")};
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"1|朝の|ニュース|一覧"});
    EXPECT_EQ(vm().Get_Text(), "1 朝の　ニュース  一覧");

    for (qint16 engineMenu : {28, 32}) {
        VoiceMenuProbe::Set_Menu(vm(), engineMenu);
        VoiceMenuProbe::items(vm()) = QStringList{QStringLiteral("Test voice  (Recording Japanese)")};
        VoiceMenuProbe::cursor(vm()) = 0;
        EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"Test voice  (Recording Japanese)"});
    }
}

TEST_F(CursorTest, MovesInTheReadingViewStopReadingAsTheUserChose)
{
    struct Case {
        const char *setting56;
        qint16 menu;
        bool backSearch;
        bool stops;
    };
    const Case cases[] = {
        {"2", 66, false, true},  {"2", 66, true, true},  {"1", 66, true, true},
        {"1", 66, false, false}, {"0", 66, true, false}, {"2", 65, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.setting56 << " " << c.menu << " " << c.backSearch);
        setting(56, c.setting56);
        VoiceMenuProbe::Set_Menu(vm(), c.menu);
        VoiceMenuProbe::setReading(vm(), true, true);
        vm().Stop_AutoRead(c.backSearch);
        EXPECT_EQ(vm().IsReadable(), !c.stops);
        EXPECT_EQ(vm().IsReading(), !c.stops);
    }
}

// Paragraphs stand apart with blank lines between them: Up passes them upward as Down does downward,
// also from the first line of a paragraph, and a move past either end stops on the end line.
TEST_F(CursorTest, UpAndDownInTheReadingViewPassBlankLinesInTheirDirection)
{
    ASSERT_GE(vm().m_mdata->InitInstance(QStringLiteral("見出し"),
                                         QStringLiteral("<p>一つ目の段落です。</p>\n<p>二つ目の段落です。</p>\n"
                                                        "<p>三つ目の段落です。</p>\n"),
                                         QString(), true),
              0);
    VoiceMenuProbe::Set_Menu(vm(), 66);
    qint32 third = 0;
    for (qint32 i = 1; i <= vm().m_mdata->Get_MessageMaxNum(); ++i) {
        qint32 idx = i;
        if (vm().m_mdata->Get_OrgMessage(idx).trimmed() == QStringLiteral("三つ目の段落です。"))
            third = i;
    }
    ASSERT_GT(third, 0);
    vm().m_mdata->Set_Index(third);
    VoiceMenuProbe::cursor(vm()) = third;

    const auto move = [&](qint32 delta) { return said([&] { vm().Select_(delta, false, false, false); }); };
    EXPECT_EQ(move(-1), QStringList{"二つ目の段落です。"});
    EXPECT_EQ(move(-1), QStringList{"一つ目の段落です。"});
    EXPECT_EQ(move(-1), QStringList{"見出し"});
    EXPECT_EQ(move(-1), QStringList{"見出し"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(move(1), QStringList{"一つ目の段落です。"});
    EXPECT_EQ(move(1), QStringList{"二つ目の段落です。"});
    EXPECT_EQ(move(1), QStringList{"三つ目の段落です。"});
    EXPECT_EQ(vm().Get_Index(), third);
}

TEST_F(CursorTest, GoFirstAndGoBottomSpeakTheEnds)
{
    list(4, 2);
    EXPECT_EQ(said([&] { vm().Go_First(); }), QStringList{"1 item1"});
    EXPECT_EQ(said([&] { vm().Go_Bottom(); }), (QStringList{"4 item4", "4 item4"}));
    EXPECT_EQ(vm().Get_Index(), 4);
}

} // namespace
