#include "NewsFixture.h"

namespace {

class ClickHintTest : public NewsFixture
{
protected:
    void SetUp() override
    {
        NewsFixture::SetUp();
        begin();
    }

    QStringList hints() const
    {
        QStringList texts;
        for (const RecordingEngine::Prepared &p : rig.engine.prepared())
            texts << p.text;
        return texts;
    }
};

// The hint given while the double-press timer waits must be exactly what the single press then says,
// or nothing where that cannot be known without acting: a guess is made for nothing.
TEST_F(ClickHintTest, TheHintIsWhatTheSinglePressThenSaysOrNothing)
{
    enum Key { Enter, Back };
    struct Step {
        qint32 item; // the cursor put there first; -1 leaves it
        Key key;
        qint16 menuAfter;
        bool hinted;
    };
    const Step steps[] = {
        {0, Enter, 0, true},   // no item chosen
        {1, Enter, 1, true},   // the news sources
        {1, Enter, 64, true},  // a source's categories
        {1, Enter, 65, false}, // a category's headlines are downloaded first
        {1, Enter, 66, false}, // an article
        {-1, Back, 65, false}, // the reading view's own Back
        {-1, Back, 64, true},  // headlines to categories
        {-1, Back, 1, true},   // categories to sources
        {-1, Back, 0, true},   // sources to the main menu
        {-1, Back, 0, true},   // the main menu again
        {2, Enter, 0, false},  // the category bookmarks: acts by itself (none here)
        {-1, Back, 0, true},   // out again
        {5, Enter, 5, true},   // the settings
        {1, Enter, 9, false},  // the first voice, announced with its values
        {-1, Back, 5, true},   // back to the settings
        {3, Enter, 11, true},  // the reading settings
        {1, Enter, 33, false}, // a setting, announced with its value
        {-1, Back, 11, true},  // back to the reading settings
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(::testing::Message()
                     << "menu " << vm().Get_MenuNo() << ", item " << s.item << (s.key == Enter ? ", Enter" : ", Back"));
        if (s.item >= 0)
            VoiceMenuProbe::cursor(vm()) = s.item;
        forget();
        const qint16 menuBefore = vm().Get_MenuNo();
        const qint32 cursorBefore = vm().Get_Index();
        vm().prepareClick(s.key == Enter);
        const QStringList hinted = hints();
        // The hint says nothing and moves nothing.
        EXPECT_TRUE(spoken().isEmpty());
        EXPECT_EQ(vm().Get_MenuNo(), menuBefore);
        EXPECT_EQ(vm().Get_Index(), cursorBefore);

        if (s.key == Enter) {
            vm().Entry(false, false);
        } else {
            GlobalDef::Stop_Speak();
            vm().GoBack();
        }
        ASSERT_EQ(vm().Get_MenuNo(), s.menuAfter);
        ASSERT_FALSE(spoken().isEmpty());
        if (s.hinted)
            EXPECT_EQ(hinted, QStringList{spoken().first()});
        else
            EXPECT_TRUE(hinted.isEmpty()) << hinted.join(" | ").toStdString();
        if (vm().Get_MenuNo() == 66)
            vm().Stop_Read();
    }
}

// After Enter and Back, the items near the cursor are hinted as the moves would read them, a step
// below and a step above first: in a menu just entered (no item chosen) Down reads the first and Up, past the top, the
// last.
TEST_F(ClickHintTest, EnterAndBackHintTheItemsAStepAway)
{
    setting(33, "2"); // numbers on the first and last items and past an end
    vm().GoMain();
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "into the settings" : "back to the settings");
        if (!enter) {
            VoiceMenuProbe::cursor(vm()) = 3;
            vm().Entry(false, false);
        }
        forget();
        if (enter) {
            VoiceMenuProbe::cursor(vm()) = 5;
            vm().Entry(false, false);
        } else {
            GlobalDef::Stop_Speak();
            vm().GoBack();
        }
        ASSERT_EQ(vm().Get_MenuNo(), 5);
        // Down first, then Up, then those further away.
        const QStringList hinted = hints();
        ASSERT_GE(hinted.size(), 2);
        const qint32 cursor = vm().Get_Index();
        EXPECT_EQ(cursor, enter ? 0 : 3);
        for (const qint32 step : {-1, 1}) {
            VoiceMenuProbe::cursor(vm()) = cursor;
            EXPECT_EQ(said([&] { vm().Select_(step, false, false, false); }), QStringList{hinted[step < 0 ? 1 : 0]});
        }
    }
}

} // namespace
