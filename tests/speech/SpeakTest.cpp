/*
 * Tests of GlobalDef::Speak, Stop_Speak, Prepare_Speak and Set_Pitch, run against the SpeakRoutine
 * fixture's recording engine. Each test speaks, then reads back what the engine logged: the
 * utterances with their engine, pitch, speed and volume, the hints, the stops and the pending
 * count. It also checks the GlobalState flags LastKind, m_block_speak and m_SpeechDone. Calls to
 * rig.finish() or rig.drain() end the pending texts, which is how a text's end reaches those
 * flags.
 */
#include "SpeakFixture.h"

#include "speech/ReadConv.h"

namespace
{

using GlobalDef::Speak;

TEST_F(SpeakRoutine, EachLineKindHasItsVoiceAndPitch)
{
    struct Case {
        qint16 kind;
        int engine;
        int pitchLevel;
    };
    // Voice 1 at pitch level 5, voice 2 at 6; mode 1 lowers by 4 (not below 1), mode 2 raises by 2.
    const Case cases[] = {{0, 1, 5},   {3, 1, 5},   {4, 1, 5},   {1, 1, 7},   {2, 1, 7},   {200, 1, 7},
                          {301, 1, 7}, {5, 1, 1},   {99, 1, 1},  {100, 2, 6}, {103, 2, 6}, {104, 2, 6},
                          {101, 2, 8}, {102, 2, 8}, {105, 2, 2}, {199, 2, 2}, {250, 2, 2}, {299, 2, 2}};
    // Worked numbers from the table: kind 101 is voice 2 at level 6 raised by 2, so level 8 and
    // pitch 210. Kind 5 is voice 1 at level 5 lowered by 4, so level 1 and pitch 70.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Speak(QStringLiteral("text"), false, c.kind);
        // Each case's text is ended before the next is spoken, so every case starts with nothing
        // pending.
        ASSERT_TRUE(rig.finish());
        EXPECT_EQ(last().engine, c.engine);
        EXPECT_EQ(last().pitch, pitchOf(c.pitchLevel));
        EXPECT_EQ(g.LastKind, c.kind);
    }
}

TEST_F(SpeakRoutine, KindsOutsideTheTableSayNothing)
{
    // A kind outside the table is still recorded as LastKind, even though nothing is spoken.
    for (const qint16 kind : {qint16(-1), qint16(302), qint16(1000)}) {
        Speak(QStringLiteral("text"), false, kind);
        EXPECT_EQ(spokenCount(), 0) << kind;
        EXPECT_EQ(g.LastKind, kind);
    }
}

// Voice 2 runs at speed level 4, giving 80 + 32·4 = 208, and volume 30. Voice 1 runs at speed
// level 5, giving 240, and volume 100.
TEST_F(SpeakRoutine, VoiceIsSwitchedOnlyWhenItChanges)
{
    Speak(QStringLiteral("一"), false, 0);
    Speak(QStringLiteral("two"), false, 100);
    EXPECT_EQ(last().engine, 2);
    EXPECT_EQ(last().speed, speedOf(4));
    EXPECT_EQ(last().volume2, 30);
    Speak(QStringLiteral("三"), false, 0);
    EXPECT_EQ(last().engine, 1);
    EXPECT_EQ(last().speed, speedOf(5));
    EXPECT_EQ(last().volume2, 100);

    // With voice 1 already in use, a new speed waits for the next switch; the pitch is sent every time.
    set(2, "9");
    set(3, "8");
    // Settings 2 and 3 are voice 1's speed and pitch levels. Here the pitch moves to 210 at once,
    // while the speed stays at 240.
    Speak(QStringLiteral("四"), false, 0);
    EXPECT_EQ(last().speed, speedOf(5));
    EXPECT_EQ(last().pitch, pitchOf(8));
    Speak(QStringLiteral("five"), false, 101);
    Speak(QStringLiteral("six"), false, 102);
    // Kinds 101 and 102 switch to voice 2, so this return to voice 1 applies the new speed level
    // 9, which is 368.
    Speak(QStringLiteral("七"), false, 300);
    EXPECT_EQ(last().engine, 1);
    EXPECT_EQ(last().speed, speedOf(9));
    // No text is ended in this test, so every text stays in the engine's log in order.
    EXPECT_EQ(rig.engine.texts(), QStringList({"一", "two", "三", "四", "five", "six", "七"}));
}

TEST_F(SpeakRoutine, EachVoiceGetsItsOwnTextConversions)
{
    // The rule turns 円 into えん; its "/from/to/" form ends with CRLF.
    const QString fileRule = QStringLiteral("/円/えん/\r\n");
    folder.writeFile(ReadConv::FileName, fileRule.toUtf8());
    ReadConv rules;
    rules.InitInstance();
    g.m_readconv = &rules;

    // Voice 1 widens half-width kana and applies the file rule.
    Speak(QStringLiteral("ｶﾞｲﾄﾞ〈100円〉"), false, 0);
    EXPECT_EQ(last().text, QStringLiteral("ガイド〈100えん〉"));
    // Voice 2 only strips the outer 〈《 》〉 pair: the kana stay half-width and 円 is kept.
    Speak(QStringLiteral("〈《ｶﾞｲﾄﾞ 100円》〉"), false, 102);
    EXPECT_EQ(last().text, QStringLiteral("ｶﾞｲﾄﾞ 100円"));
}

TEST_F(SpeakRoutine, BlankTextIsIgnoredAndLeavesRunningSpeechAlone)
{
    Speak(QStringLiteral("長い記事"), false, 0);
    const int stopsBefore = rig.engine.stopCount();
    // Even forced blank texts, including ones with only ideographic spaces, neither stop the
    // running text nor set the block.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral(" \u3000 ")})
        Speak(blank, true, 0);
    EXPECT_EQ(rig.engine.stopCount(), stopsBefore);
    EXPECT_EQ(rig.engine.pendingCount(), 1);
    EXPECT_FALSE(g.m_block_speak);
}

TEST_F(SpeakRoutine, ATextCountsAsSpeakingFromHandOverUntilItsEnd)
{
    Speak(QStringLiteral("一"), false, 0);
    EXPECT_FALSE(g.m_SpeechDone);
    EXPECT_TRUE(rig.finish());
    EXPECT_TRUE(g.m_SpeechDone);

    // With no text running, Stop_Speak does not reach the engine at all.
    const int stops = rig.engine.stopCount();
    GlobalDef::Stop_Speak();
    EXPECT_EQ(rig.engine.stopCount(), stops) << "nothing to stop";
    Speak(QStringLiteral("二"), false, 0);
    GlobalDef::Stop_Speak();
    rig.drain();
    EXPECT_EQ(rig.engine.pendingCount(), 0);
    EXPECT_TRUE(g.m_SpeechDone);
}

// While m_block_speak is set, both plain and forced texts are dropped. The one stop recorded is
// the one made before 警告 was handed over.
TEST_F(SpeakRoutine, AForcedTextCannotBeCutOffUntilItEnds)
{
    Speak(QStringLiteral("警告"), true, 0);
    EXPECT_TRUE(g.m_block_speak);
    Speak(QStringLiteral("普通"), false, 0);
    Speak(QStringLiteral("強制"), true, 0);
    EXPECT_EQ(rig.engine.texts(), QStringList({"警告"}));
    EXPECT_EQ(rig.engine.stopCount(), 1) << "only the stop before the forced text";

    rig.finish();
    EXPECT_FALSE(g.m_block_speak);
    Speak(QStringLiteral("次"), false, 0);
    EXPECT_EQ(last().text, QStringLiteral("次"));
}

// Forced texts bypass MuteSpeech; unforced ones are dropped without a stop.
TEST_F(SpeakRoutine, MuteDropsOnlyUnforcedTexts)
{
    g.MuteSpeech = true;
    Speak(QStringLiteral("聞こえない"), false, 0);
    EXPECT_EQ(spokenCount(), 0);
    Speak(QStringLiteral("聞こえる"), true, 0);
    EXPECT_EQ(rig.engine.texts(), QStringList({"聞こえる"}));
}

// Three forced texts end up empty: one rewritten to nothing by a rule, one with an out-of-range
// kind, and one holding only a pitch mark. None of them may leave the block set, or 次 would be
// dropped.
TEST_F(SpeakRoutine, AForcedTextThatSaysNothingDoesNotBlock)
{
    folder.writeFile(ReadConv::FileName, "/^消える$//\r\n");
    ReadConv rules;
    rules.InitInstance();
    g.m_readconv = &rules;

    Speak(QStringLiteral("消える"), true, 0);
    EXPECT_FALSE(g.m_block_speak);
    Speak(QStringLiteral("範囲外"), true, 500);
    EXPECT_FALSE(g.m_block_speak);
    Speak(QStringLiteral("&&pitch;2"), true, 300);
    EXPECT_FALSE(g.m_block_speak);
    Speak(QStringLiteral("次"), false, 0);
    EXPECT_EQ(rig.engine.texts(), QStringList({"次"}));
}

TEST_F(SpeakRoutine, AForcedTextWhoseEngineNeverAnswersStopsBlockingAfterTheWatchdog)
{
    // With both watchdog times at 0, the engine never reports an end itself. The block is then
    // released by the watchdog through drain(), within at most ten rounds.
    rig.engine.setWatchdogMs(0, 0);
    Speak(QStringLiteral("行方不明"), true, 0);
    ASSERT_TRUE(g.m_block_speak);
    for (int i = 0; i < 10 && g.m_block_speak; ++i)
        rig.drain();
    EXPECT_FALSE(g.m_block_speak);
    EXPECT_TRUE(g.m_SpeechDone);
    Speak(QStringLiteral("次"), false, 0);
    EXPECT_EQ(last().text, QStringLiteral("次"));
}

TEST_F(SpeakRoutine, AFailingEngineSelectionLeavesTheCurrentVoiceSpeaking)
{
    // The second voice's selection fails. Kind 100 therefore stays on engine 1 but still takes
    // voice 2's speed, 208.
    RecordingEngine::Voice broken{QStringLiteral("Broken"), QString(), 1033, false};
    SpeechRig brokenRig({RecordingEngine::defaultVoices().first(), broken});
    brokenRig.engine.selectEngine(1);
    Speak(QStringLiteral("english"), false, 100);
    ASSERT_EQ(brokenRig.engine.spoken().size(), 1);
    EXPECT_EQ(brokenRig.engine.spoken().last().engine, 1);
    EXPECT_EQ(brokenRig.engine.spoken().last().speed, speedOf(4)) << "the rest of voice 2 still applies";

    // No engine chosen yet: the selection is skipped, the text still spoken.
    set(4, "");
    Speak(QStringLiteral("日本語"), false, 0);
    EXPECT_EQ(brokenRig.engine.spoken().last().text, QStringLiteral("日本語"));
    set(3, "x");
    Speak(QStringLiteral("音程なし"), false, 0);
    EXPECT_EQ(brokenRig.engine.spoken().last().text, QStringLiteral("音程なし"));
}

TEST_F(SpeakRoutine, WithoutAnEngineNothingIsSpokenAndNothingBlocks)
{
    // With no engine, a forced text must not block and must count as done. Set_Pitch still applies
    // its mode, here raising level 5 by 2 to 7.
    g.speechEngine = nullptr;
    Speak(QStringLiteral("誰も聞かない"), true, 0);
    EXPECT_FALSE(g.m_block_speak);
    EXPECT_TRUE(g.m_SpeechDone);
    GlobalDef::Stop_Speak();
    qint16 level = 5;
    GlobalDef::Set_Pitch(level, 2);
    EXPECT_EQ(level, 7);
}

TEST_F(SpeakRoutine, AHintGivesTheTextAndPitchSpeakThenUsesAndChangesNothing)
{
    struct Case {
        const char *name;
        qint16 before; // the kind spoken last
        qint16 kind;
        QString text;
        bool hinted;
    };
    const QString marked = QStringLiteral("&&pitch;1前半&&pitch;2後半");
    const Case cases[] = {
        {"a line of voice 1", 0, 0, QStringLiteral("ｶﾞｲﾄﾞ〈100円〉"), true},
        {"a link: its own pitch", 0, 1, QStringLiteral("http"), true},
        {"voice 1 lowered", 1, 5, QStringLiteral("注記"), true},
        {"a plain pitch text", 0, 300, QStringLiteral("abc 123"), true},
        {"voice 2 within voice 2", 100, 102, QStringLiteral("〈《ｶﾞｲﾄﾞ》〉"), true},
        {"the voice would change", 0, 100, QStringLiteral("two"), false},
        {"the voice would change back", 100, 0, QStringLiteral("三"), false},
        {"pitch marks", 0, 300, marked, false},
        {"a kind outside the table", 0, 302, QStringLiteral("text"), false},
        {"blank", 0, 0, QStringLiteral("\u3000 "), false},
    };
    // Each case first speaks a text of kind `before`, so LastKind and the selected voice are known
    // when the hint is made.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Speak(QStringLiteral("前"), false, c.before);
        ASSERT_TRUE(rig.finish());
        const int engine = rig.engine.selectedEngine();
        const int pitch = rig.engine.value(Param::Pitch);
        const qsizetype hints = rig.engine.prepared().size();
        // A hint is made only when the voice would not change and the text is non-blank, has no
        // pitch marks, and has a kind inside the table. Making it must leave the engine's voice,
        // pitch and LastKind untouched.
        GlobalDef::Prepare_Speak({{c.text, c.kind}});
        EXPECT_EQ(rig.engine.selectedEngine(), engine);
        EXPECT_EQ(rig.engine.value(Param::Pitch), pitch);
        EXPECT_EQ(g.LastKind, c.before);
        ASSERT_EQ(rig.engine.prepared().size(), hints + (c.hinted ? 1 : 0));
        if (!c.hinted)
            continue;
        // Speaking the hinted text must produce exactly the text, engine and pitch that the hint
        // predicted.
        Speak(c.text, false, c.kind);
        const RecordingEngine::Prepared &hint = rig.engine.prepared().last();
        EXPECT_EQ(hint.text, last().text);
        EXPECT_EQ(hint.engine, last().engine);
        EXPECT_EQ(hint.pitch, last().pitch);
        rig.finish();
    }
}

// Muted or in screen reader mode, Prepare_Speak gives no hint. Once both are off again, the same
// call gives one.
TEST_F(SpeakRoutine, NoHintWhileMutedOrInScreenReaderMode)
{
    Speak(QStringLiteral("前"), false, 0);
    g.MuteSpeech = true;
    GlobalDef::Prepare_Speak({{QStringLiteral("次"), 0}});
    g.MuteSpeech = false;
    g.ScreenReaderMode = true;
    GlobalDef::Prepare_Speak({{QStringLiteral("次"), 0}});
    g.ScreenReaderMode = false;
    EXPECT_TRUE(rig.engine.prepared().isEmpty());
    GlobalDef::Prepare_Speak({{QStringLiteral("次"), 0}});
    EXPECT_EQ(rig.engine.prepared().size(), 1);
}

} // namespace
