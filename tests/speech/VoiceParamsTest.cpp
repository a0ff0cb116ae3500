/*
 * Checks how GlobalDef turns menu levels into engine parameter values on the SpeakRoutine
 * fixture's rig engine. Levels are spread across the engine's limits with ties rounded to even,
 * volume sets two parameters each within its own limits, and pitch modes shift the level and write
 * it back.
 */
#include "SpeakFixture.h"

namespace
{

TEST_F(SpeakRoutine, LevelsAreSpreadOverTheEngineLimitsRoundingHalfToEven)
{
    struct Case {
        int min;
        int max;
        qint16 level;
        int expected;
    };
    // The value is the level's tenth of the range, added to the minimum. For 0..5, level 3 gives
    // 1.5 and rounds to 2, and level 5 gives 2.5 and rounds to 2. The last case needs a product of
    // 14,000,000,000, which would overflow 32-bit arithmetic.
    const Case cases[] = {
        {0, 5, 1, 0},   // 0.5
        {0, 5, 3, 2},   // 1.5
        {0, 5, 5, 2},   // 2.5
        {0, 5, 7, 4},   // 3.5
        {0, 5, 10, 5},  //
        {-5, 0, 1, -4}, // -4.5
        {-5, 0, 3, -4}, // -3.5
        {10, 0, 5, 5},  // limits the wrong way round
        {0, 2000000000, 7, 1400000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " level " << c.level);
        rig.engine.setLimits(Param::Pitch, c.min, c.max);
        rig.engine.setLimits(Param::Speed, c.min, c.max);
        qint16 level = c.level;
        // Mode 0 leaves the level unshifted, so pitch and speed get the same value.
        GlobalDef::Set_Pitch(level, 0);
        GlobalDef::Set_Speed(c.level);
        EXPECT_EQ(rig.engine.value(Param::Pitch), c.expected);
        EXPECT_EQ(rig.engine.value(Param::Speed), c.expected);
    }
}

TEST_F(SpeakRoutine, VolumeSetsBothValuesEachWithItsOwnLimits)
{
    GlobalDef::Set_Volume(3);
    EXPECT_EQ(rig.engine.value(Param::Volume), 19660) << "19660.5 rounds to the even neighbour";
    // Volume2 gets its own value from the same level, within its own limits.
    EXPECT_EQ(rig.engine.value(Param::Volume2), 30);
}

TEST_F(SpeakRoutine, PitchModesShiftTheLevelAndHandItBack)
{
    struct Case {
        qint16 level;
        qint16 mode;
        qint16 shifted;
    };
    // Mode 1 lowers the level (3 to 1, 7 to 3, and 1 stays 1), while mode 2 raises it (9 to 10, 6
    // to 8). An unknown mode such as 7 leaves the level unchanged. The shifted level is written
    // back through the reference and is what sets the pitch.
    const Case cases[] = {{5, 0, 5}, {3, 1, 1}, {7, 1, 3}, {1, 1, 1}, {9, 2, 10}, {6, 2, 8}, {4, 7, 4}};
    for (const Case &c : cases) {
        qint16 level = c.level;
        GlobalDef::Set_Pitch(level, c.mode);
        EXPECT_EQ(level, c.shifted) << c.level << " mode " << c.mode;
        EXPECT_EQ(rig.engine.value(Param::Pitch), pitchOf(c.shifted));
    }
}

} // namespace
