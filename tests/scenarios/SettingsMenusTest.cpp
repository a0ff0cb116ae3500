#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

using Screen = ProgramRun::Screen;

constexpr int kStepTimeoutMs = 20000;

// Every menu of the settings tree entered as a user does, in two walks that run side by side: each
// menu's title and the value in force heard, with the cursor, enter and back keys of the key table
// used on the way. Menus that only open a dialog, the trash and the bookmark deletion are walked
// elsewhere.
class SettingsMenus : public ::testing::TestWithParam<std::tuple<Screen, const char *>>
{
protected:
    SettingsMenus() : run(std::get<0>(GetParam())) {}

    ProgramRun run;
};

TEST_P(SettingsMenus, EachMenuSaysItsValue)
{
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QLatin1String(std::get<1>(GetParam())))) << script.failure().toStdString();
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    EXPECT_EQ(run.spokenTexts().size(), script.position()) << run.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Walks, SettingsMenus,
                         ::testing::Combine(::testing::Values(Screen::Offscreen, Screen::Xvfb),
                                            ::testing::Values("settings_voices_and_reading",
                                                              "settings_display_and_others")),
                         [](const ::testing::TestParamInfo<std::tuple<Screen, const char *>> &info) {
                             const std::string walk =
                                 std::get<1>(info.param) == std::string("settings_voices_and_reading")
                                     ? "VoicesAndReading"
                                     : "DisplayAndOthers";
                             return (std::get<0>(info.param) == Screen::Offscreen ? "Offscreen_" : "Xvfb_") + walk;
                         });

} // namespace
