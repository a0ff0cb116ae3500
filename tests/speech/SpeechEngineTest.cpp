/*
 * Pins down the event contract expected of a SpeechEngine, using RecordingEngine, whose texts
 * finish only when finishNext is called. AudioStart and AudioStop are delivered later through the
 * event loop, never inside the call, once per text. A stop ends a text once, and late finishes are
 * dropped. A stop overtaken by a new text is not delivered, and a watchdog ends texts that are
 * never finished. A separate test covers voice selection and the clamping of parameter values.
 */
#include "speech/RecordingEngine.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

class SpeechEngineContract : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so engine exists before the spies that connect
    // to it; the spies are in place before any text is spoken.
    SpeechEngineContract() : starts(&engine, &SpeechEngine::AudioStart), stops(&engine, &SpeechEngine::AudioStop)
    {
        // Needed because speak fails while no voice is selected, as SelectionAndLimits shows.
        engine.selectEngine(1);
    }
    // One pass of processEvents delivers the queued signals in these tests; the watchdog test
    // loops because its timer needs more passes.
    void drain() { QCoreApplication::processEvents(); }

    RecordingEngine engine;
    QSignalSpy starts;
    QSignalSpy stops;
};

TEST_F(SpeechEngineContract, EventsComeLaterAndOncePerText)
{
    ASSERT_TRUE(engine.speak(QStringLiteral("一")));
    EXPECT_TRUE(engine.isBusy());
    EXPECT_EQ(starts.size() + stops.size(), 0);
    // finishNext marks the front text done, but the signals wait for the next drain.
    engine.finishNext();
    EXPECT_EQ(stops.size(), 0) << "events never arrive inside the call";
    drain();
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(stops.size(), 1);
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(SpeechEngineContract, StopEndsTheTextOnceAndLateEventsAreDropped)
{
    engine.speak(QStringLiteral("cut short"));
    engine.stop();
    drain();
    EXPECT_EQ(stops.size(), 1);
    // After the stop, no text remains to finish, so finishNext returns false and adds no second
    // AudioStop.
    EXPECT_FALSE(engine.finishNext());
    drain();
    EXPECT_EQ(stops.size(), 1);
}

TEST_F(SpeechEngineContract, AStopOvertakenByANewTextIsNotDelivered)
{
    engine.speak(QStringLiteral("old"));
    engine.stop();
    // The new text overtakes the queued events of the old one. Neither the old start nor the old
    // stop is delivered, which is why only one start is counted once "new" finishes.
    engine.speak(QStringLiteral("new"));
    drain();
    EXPECT_EQ(stops.size(), 0) << "the old text's end must not mark the new one finished";
    engine.finishNext();
    drain();
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(stops.size(), 1);
}

TEST_F(SpeechEngineContract, WatchdogEndsATextTheBackendNeverFinishes)
{
    // With both arguments 0, the watchdog fires on an early event pass; the loop gives it up to
    // ten passes.
    engine.setWatchdogMs(0, 0);
    engine.speak(QStringLiteral("lost"));
    for (int i = 0; i < 10 && stops.isEmpty(); ++i)
        drain();
    EXPECT_EQ(stops.size(), 1);
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(SpeechEngineContract, EachQueuedTextGetsItsOwnWatchdogTimeAtTheFront)
{
    // The time given grows with the text. The two-character "ab" gets at most 4000 ms, while the
    // eleven-character text gets more than 8000 ms once it reaches the front. When the queue is
    // empty, watchdogRemainingMs reports -1.
    engine.setWatchdogMs(1000, 1000);
    engine.speak(QStringLiteral("ab"));
    engine.speak(QStringLiteral("a long text"));
    EXPECT_LE(engine.watchdogRemainingMs(), 4000) << "a text queued behind must not extend the front one's time";
    engine.finishNext();
    drain();
    EXPECT_GT(engine.watchdogRemainingMs(), 8000) << "the next text gets its own time when it reaches the front";
    engine.finishNext();
    drain();
    EXPECT_EQ(engine.watchdogRemainingMs(), -1);
    EXPECT_EQ(stops.size(), 2);
}

TEST(SpeechEngine, SelectionAndLimits)
{
    // The constructor takes the voice list. The fourth field false makes the second voice
    // unselectable, and 1041 is the id that SpeechdEngine::languageIdOf gives for "ja".
    RecordingEngine engine({{"Ja", "", 1041, true}, {"Broken", "", 1041, false}});
    EXPECT_FALSE(engine.speak(QStringLiteral("no voice yet")));
    // Engine numbers start at 1. A failed selection, whether of an unusable voice or of an
    // out-of-range number, keeps the earlier choice, and modeName out of range gives a null
    // QString.
    EXPECT_TRUE(engine.selectEngine(1));
    EXPECT_FALSE(engine.selectEngine(2));
    EXPECT_FALSE(engine.selectEngine(3));
    EXPECT_EQ(engine.selectedEngine(), 1);
    EXPECT_EQ(engine.modeName(3), QString());

    // Values outside the engine's limits are clamped to the nearer limit, not rejected.
    engine.setValue(SpeechEngine::Param::Pitch, 1000);
    EXPECT_EQ(engine.value(SpeechEngine::Param::Pitch), engine.maximum(SpeechEngine::Param::Pitch));
    engine.setValue(SpeechEngine::Param::Speed, -5);
    EXPECT_EQ(engine.value(SpeechEngine::Param::Speed), engine.minimum(SpeechEngine::Param::Speed));
}

} // namespace
