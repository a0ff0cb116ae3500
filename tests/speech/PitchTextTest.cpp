/*
 * Drives GlobalDef::Speak through the SpeakRoutine fixture with kind-300 texts, which are cut at
 * each &&pitch; mark into pieces spoken one at a time. rig.finish() ends the current utterance so
 * the next piece starts, and last() shows what the engine was last given. The tests check each
 * piece's pitch and full-width form, that a new text drops waiting pieces, and that screen-reader
 * mode uses the clipboard instead.
 */
#include "SpeakFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace
{

using GlobalDef::Speak;

TEST_F(SpeakRoutine, PitchMarkedPiecesAreSpokenOnePerEndOfSpeech)
{
    // Each piece's leading digit picks its level and is not spoken: 2 gives pitchOf(7), 0 gives
    // pitchOf(5), 1 gives pitchOf(1).
    Speak(QStringLiteral("前置き&&pitch;2ｱ&&pitch;0B&&pitch;1c d"), false, 300);
    EXPECT_EQ(rig.engine.texts(), QStringList({"ア"})) << "the text before the first mark is not spoken";
    EXPECT_EQ(last().pitch, pitchOf(7));
    EXPECT_FALSE(g.m_SpeechDone);

    ASSERT_TRUE(rig.finish());
    EXPECT_EQ(last().text, QStringLiteral("Ｂ"));
    EXPECT_EQ(last().pitch, pitchOf(5));
    EXPECT_FALSE(g.m_SpeechDone) << "the marked text is still being spoken";

    ASSERT_TRUE(rig.finish());
    EXPECT_EQ(last().text, QStringLiteral("ｃ\u3000ｄ"));
    EXPECT_EQ(last().pitch, pitchOf(1));

    ASSERT_TRUE(rig.finish());
    EXPECT_EQ(spokenCount(), 3);
    EXPECT_TRUE(g.m_SpeechDone);
    EXPECT_TRUE(g.PitchPending) << "stays set until the next text";
    EXPECT_EQ(g.LastKind, 300);
}

TEST_F(SpeakRoutine, ANewTextDropsTheRemainingPieces)
{
    Speak(QStringLiteral("&&pitch;0一&&pitch;0二&&pitch;0三"), false, 300);
    // This comes while only 一 is being spoken, so 二 and 三 are never handed over.
    Speak(QStringLiteral("割り込み"), false, 0);
    rig.finish();
    rig.finish();
    EXPECT_EQ(rig.engine.texts(), QStringList({"一", "割り込み"}));
    EXPECT_FALSE(g.PitchPending);
}

TEST_F(SpeakRoutine, OddPiecesNeitherStopTheQueueNorGetLost)
{
    // An empty piece, a piece without its digit and a piece that is only a digit.
    Speak(QStringLiteral("&&pitch;&&pitch;xy&&pitch;2&&pitch;9z"), false, 300);
    // The empty piece and the bare digit are passed over; the piece with no digit is spoken at
    // pitchOf(5).
    EXPECT_EQ(last().text, QStringLiteral("ｘｙ"));
    EXPECT_EQ(last().pitch, pitchOf(5));
    rig.finish();
    EXPECT_EQ(last().text, QStringLiteral("ｚ"));
    EXPECT_EQ(last().pitch, pitchOf(5)) << "an unknown mode keeps the level";
    rig.finish();
    EXPECT_EQ(spokenCount(), 2);
    EXPECT_TRUE(g.m_SpeechDone);
}

TEST_F(SpeakRoutine, UnmarkedPitchTextIsSpokenWholeInFullWidthWithVoiceOne)
{
    Speak(QStringLiteral("english"), false, 100);
    Speak(QStringLiteral("abc 1ｶﾞ｡"), false, 300);
    EXPECT_EQ(last().text, QStringLiteral("ａｂｃ\u3000１ガ。"));
    EXPECT_EQ(last().engine, 1);
    EXPECT_EQ(last().pitch, pitchOf(5));
    EXPECT_FALSE(g.PitchPending);
}

TEST_F(SpeakRoutine, ScreenReaderModeHandsTheTextOverAndCountsItSpoken)
{
    g.ScreenReaderMode = true;
    g.LastKind = 5;
    struct Case {
        qint16 kind;
        const char *linkForm;
        QString expected;
    };
    const QString folded = QStringLiteral("a\u3000b\u3000c");
    const Case cases[] = {{101, "1", QStringLiteral("リンク|") + folded},
                          {1, "1", QStringLiteral("リンク|") + folded},
                          {301, "0", folded},
                          {0, "1", folded}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        set(53, c.linkForm);
        const int stopsBefore = rig.stops;
        // A run of spaces, | and U+3000 folds into one U+3000; with setting 53 at 1, kinds 101 and
        // 1 get the リンク| prefix.
        Speak(QStringLiteral("&&pitch;2a |\u3000b||c"), true, c.kind);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
        EXPECT_TRUE(g.m_SpeechDone);
        EXPECT_FALSE(g.m_block_speak);
        EXPECT_EQ(rig.stops, stopsBefore + 1);
    }
    // One start and one stop per Speak call, yet no engine is given text.
    EXPECT_EQ(rig.starts, 4);
    EXPECT_EQ(spokenCount(), 0);
    EXPECT_EQ(g.LastKind, 5) << "the voices are not touched";

    // While muted, the clipboard keeps what the last case put there.
    g.MuteSpeech = true;
    Speak(QStringLiteral("muted"), false, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), folded);
}

} // namespace
