#include "SpeakFixture.h"

namespace {

// A pitch level a settings menu is trying out stands in for voice 1's stored one, in what is spoken
// and in what is hinted, and never for voice 2's.
TEST_F(SpeakRoutine, APitchBeingTriedReplacesOnlyVoice1sStoredPitch)
{
    struct Case {
        qint16 kind;
        qint16 preview;
        int pitch;
    };
    const Case cases[] = {
        {0, 8, pitchOf(8)},
        {1, 8, pitchOf(10)}, // a link line's mode still shifts it
        {100, 8, pitchOf(6)},
        {0, 0, pitchOf(5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        g.PitchPreview = c.preview;
        GlobalDef::Speak(QStringLiteral("テスト"), false, c.kind);
        EXPECT_EQ(last().pitch, c.pitch);
    }

    g.PitchPreview = 3;
    GlobalDef::Speak(QStringLiteral("テスト"), false, 0);
    GlobalDef::Prepare_Speak({{QStringLiteral("次の行"), 0}});
    ASSERT_FALSE(rig.engine.prepared().isEmpty());
    EXPECT_EQ(rig.engine.prepared().last().pitch, pitchOf(3));
}

} // namespace
