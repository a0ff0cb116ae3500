/*
 * Tests the voice settings menus: moving through a level menu makes the voice heard at that level
 * at once, Back restores the stored level, and Enter stores it. The second voice's levels are
 * tried in engine 2 while confirmations are spoken in engine 1. Engine menus name every engine,
 * report an engine that cannot be selected, and set or clear the ProTalker flag. Each case walks
 * to a menu number, acts through the voice menu and reads back both the recording engine's last
 * utterance and the stored setting.
 */
#include "SettingsFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"

#include <cmath>

namespace {

using Param = SpeechEngine::Param;

// The recording engine's levels: each parameter's range in tenths.
int speed(int level)
{
    // Speed level 5 is 80 + 32 * 5 = 240.
    return 80 + 32 * level;
}
int pitch(int level)
{
    // Pitch level 5 is 50 + 20 * 5 = 150.
    return 50 + 20 * level;
}
int volume(int level)
{
    // nearbyint rounds ties to even under the default rounding mode, so level 5 is 32767.5, which
    // becomes 32768, and level 10 is the full 65535.
    return int(std::nearbyint(65535.0 * level / 10));
}

class VoiceSettings : public SettingsFixture
{
protected:
    // Settings 4 and 8 are written before the base SetUp so the program starts with engine 1 for
    // voice 1 and engine 2 for voice 2, the engines the tests below check.
    void SetUp() override
    {
        setting(4, "1");
        setting(8, "2");
        SettingsFixture::SetUp();
    }
    const RecordingEngine::Utterance &last() const { return rig.engine.spoken().last(); }
};

TEST_F(VoiceSettings, ALevelIsHeardAtOnceAndKeptOnlyWhenStored)
{
    struct Case {
        qint16 menu;
        int setting;
        // A pointer to the utterance field this menu changes, so one loop checks volume, speed and
        // pitch alike.
        int RecordingEngine::Utterance::*heard;
        int (*at)(int level);
    };
    const Case cases[] = {
        {25, 1, &RecordingEngine::Utterance::volume, volume},
        {26, 2, &RecordingEngine::Utterance::speed, speed},
        {27, 3, &RecordingEngine::Utterance::pitch, pitch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        setting(c.setting, "5");
        walkTo(c.menu);
        // The menu opens on the stored level 5; a relative move of one lands on item 6, which is
        // both said and heard at level 6 before anything is stored.
        EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{vm().Get_Item(6)});
        EXPECT_EQ(last().*c.heard, c.at(6));
        // Back puts the stored level back before the title is said.
        EXPECT_EQ(said([&] { vm().GoBack(); }), QStringList{title(9)});
        EXPECT_EQ(last().*c.heard, c.at(5));

        walkTo(c.menu);
        // An absolute move to item 8 followed by Enter is what stores the level; the check after
        // Back shows Back no longer undoes it.
        vm().Select_(8, true, true, false);
        EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{vm().Get_Item(8) + "に設定しました。"});
        EXPECT_EQ(last().*c.heard, c.at(8));
        vm().GoBack();
        EXPECT_EQ(last().*c.heard, c.at(8));
        EXPECT_EQ(CSettings::instance().Get_(c.setting), "8");
    }
}

TEST_F(VoiceSettings, TheSecondVoicesLevelsArePreviewedInItsEngineAndConfirmedByTheFirst)
{
    struct Case {
        qint16 menu;
        int setting;
        // Only the field matching the menu's setting is 7; the other two keep the stored values 2,
        // 3 and 4 written at the top of the loop.
        int volume, speed, pitch; // heard while item 7 is tried
    };
    const Case cases[] = {
        {29, 5, volume(7), speed(3), pitch(4)},
        {30, 6, volume(2), speed(7), pitch(4)},
        {31, 7, volume(2), speed(3), pitch(7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        setting(5, "2");
        setting(6, "3");
        setting(7, "4");
        walkTo(c.menu);
        forget();
        vm().Select_(7, true, false, false);
        EXPECT_EQ(last().engine, 2);
        EXPECT_EQ((QList<int>{last().volume, last().speed, last().pitch}), (QList<int>{c.volume, c.speed, c.pitch}));
        const QStringList heard = said([&] { vm().Entry(false, false); });
        EXPECT_EQ(heard, QStringList{vm().Get_Item(7) + "に設定しました。"});
        EXPECT_EQ(last().engine, 1);
        // The confirmation uses voice 1's own levels, not the second voice's stored ones.
        EXPECT_EQ((QList<int>{last().volume, last().speed, last().pitch}),
                  (QList<int>{volume(10), speed(5), pitch(5)}));
        EXPECT_EQ(CSettings::instance().Get_(c.setting), "7");
        // The next move tries the second voice again.
        vm().Select_(1, false, false, false);
        EXPECT_EQ(last().engine, 2);
    }
}

TEST_F(VoiceSettings, TheEngineListsNameEveryEngineAndVoice2ConfirmsInTheEngineChosen)
{
    setting(8, "1");
    // With setting 8 at 1, the title ends with engine 1's name as the current choice.
    EXPECT_EQ(walkTo(32), QStringList{title(32) + current("Test voice  (Recording Japanese)")});
    EXPECT_EQ(VoiceMenuProbe::items(vm()),
              (QStringList{"Test voice  (Recording Japanese)", "Test voice  (Recording English)",
                           "Test voice  (Broken voice)"}));
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"Test voice  (Recording English)"});
    EXPECT_EQ(last().engine, 2);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }),
              QStringList{"Test voice  (Recording English) has been selected."});
    EXPECT_EQ(last().engine, 2);
    EXPECT_EQ(CSettings::instance().Get_(8), "2");
    // Leaving gives voice 1 its own engine back.
    vm().GoBack();
    EXPECT_EQ(last().engine, 1);
}

TEST_F(VoiceSettings, AnEngineThatCannotBeSelectedIsReportedAndTheStoredOneSpeaks)
{
    walkTo(28);
    EXPECT_EQ(said([&] { vm().Select_(3, true, false, false); }),
              QStringList{"Broken voice音声エンジンへの切り替えに失敗しました"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(rig.engine.selectedEngine(), 1);
    EXPECT_EQ(CSettings::instance().Get_(4), "1");
}

// A stored engine number 7 is past the three engines, so the title names no current engine and a
// move starts from item 1.
TEST_F(VoiceSettings, AnEngineListThatShrankLeavesTheStoredNumberUnnamed)
{
    setting(8, "7");
    EXPECT_EQ(walkTo(32), QStringList{title(32)});
    vm().Select_(1, false, false, false);
    EXPECT_EQ(vm().Get_Index(), 1);
}

// An engine whose reading needs shaping: the flag follows voice 1's engine on every Enter in 28.
class ProTalkerVoices : public SettingsFixture
{
protected:
    ProTalkerVoices()
        : SettingsFixture({{"Recording Japanese", "Test voice", 1041, true}, {"protalker", "Pro voice", 1041, true}})
    {}
};

TEST_F(ProTalkerVoices, ChoosingTheEngineSetsItsFlagAndAnotherClearsIt)
{
    // choose is a fixture helper that selects an item in menu 28; Enter there decides the flag.
    walkTo(28);
    choose(2);
    EXPECT_TRUE(GlobalState::instance().ProTalkerEngine);
    EXPECT_EQ(CSettings::instance().Get_(4), "2");
    choose(1);
    EXPECT_FALSE(GlobalState::instance().ProTalkerEngine);
    EXPECT_EQ(rig.engine.selectedEngine(), 1);
}

} // namespace
