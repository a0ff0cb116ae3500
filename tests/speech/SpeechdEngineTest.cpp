/*
 * Runs SpeechdEngine against a private speech-dispatcher daemon from PrivateSpeechd, and skips
 * when why() reports that the daemon could not start. The tests find a Japanese voice by its
 * language id, speak and stop, and check that freezing the daemon past a call's limit leaks no
 * descriptors or threads. They also check that a socket that never answers does not block
 * construction, and that language codes map to numeric ids. waitFor gives each expected signal
 * count one shared deadline.
 */
#include "speech/SpeechdEngine.h"
#include "support/speech/PrivateSpeechd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The total time waitFor allows for all the signals it waits on, not a per-signal limit.
constexpr int kWaitMs = 30000;

// Returns the first 1-based engine number whose languageId is 1041, the id that "ja" maps to in
// the last test, or 0 when none matches.
int japaneseEngine(const SpeechEngine &engine)
{
    for (int n = 1; n <= engine.engineCount(); ++n) {
        if (engine.languageId(n) == 1041)
            return n;
    }
    return 0;
}

bool waitFor(QSignalSpy &spy, qsizetype count)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.size() < count && timer.elapsed() < kWaitMs)
        spy.wait(kWaitMs - int(timer.elapsed()));
    return spy.size() >= count;
}

TEST(SpeechdEngine, SpeaksWithTheDaemonsJapaneseVoiceAndStopsWithOneEnd)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());

    // Generous: listing every voice takes seconds, more on a loaded machine.
    SpeechdEngine engine(60000);
    const int japanese = japaneseEngine(engine);
    ASSERT_GT(japanese, 0) << "no Japanese voice among " << engine.engineCount();
    EXPECT_EQ(engine.modeName(japanese), "Japanese");
    EXPECT_EQ(engine.secondName(japanese), "espeak-ng");
    // One past the last engine gives a null string.
    EXPECT_EQ(engine.modeName(engine.engineCount() + 1), QString());
    ASSERT_TRUE(engine.selectEngine(japanese));
    engine.setValue(SpeechEngine::Param::Speed, 300);
    // A requested speed of 300 is clamped to 100, this engine's upper limit.
    EXPECT_EQ(engine.value(SpeechEngine::Param::Speed), 100);

    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    engine.speak(QStringLiteral("こんにちは"));
    ASSERT_TRUE(waitFor(stops, 1));
    EXPECT_EQ(starts.size(), 1);

    // The text is repeated ten times so it is still being spoken when stop arrives. Waiting for
    // its start first ensures the stop has a text to end.
    engine.speak(QStringLiteral("ほんじつはせいてんなり。").repeated(10));
    ASSERT_TRUE(waitFor(starts, 2));
    engine.stop();
    ASSERT_TRUE(waitFor(stops, 2));
    // The stop produces exactly one AudioStop: after the next text the counts are three starts and
    // three stops.
    engine.speak(QStringLiteral("つぎ"));
    ASSERT_TRUE(waitFor(stops, 3));
    EXPECT_EQ(starts.size(), 3);
    EXPECT_EQ(stops.size(), 3);
    EXPECT_FALSE(engine.isBusy());
}

// The process's open descriptors and threads.
int entriesOf(const char *dir)
{
    // Counts the entries of a /proc directory, so this works only where /proc exists. Each entry
    // is one open descriptor or one thread.
    return int(QDir(QLatin1String(dir)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// A connection given up for a daemon stopped mid-call is closed once that call returns: a daemon
// stopped again and again leaves no descriptor and no thread behind.
TEST(SpeechdEngine, AConnectionGivenUpForAStoppedDaemonEndsOnceItGoesOn)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());
    SpeechdEngine engine(60000);
    // qMax falls back to the first engine when no Japanese voice exists, because this test is
    // about connections, not language.
    ASSERT_TRUE(engine.selectEngine(qMax(1, japaneseEngine(engine))));
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);
    engine.speak(QStringLiteral("こんにちは"));
    ASSERT_TRUE(waitFor(stops, 1));
    // The baseline is taken after the first text has ended, so the connection used for it is
    // already counted.
    const int descriptors = entriesOf("/proc/self/fd");
    const int threads = entriesOf("/proc/self/task");
    for (int round = 1; round <= 2; ++round) {
        daemon.freeze();
        engine.speak(QStringLiteral("つぎ"));
        // Past the call's limit: the connection is given up for a new one.
        QTest::qWait(3500);
        // After the thaw, the text spoken during the freeze must still end with exactly one more
        // AudioStop.
        daemon.thaw();
        ASSERT_TRUE(waitFor(stops, 1 + round));
    }
    // Polled for up to 5 s, because the abandoned connection is closed only once its blocked call
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entriesOf("/proc/self/fd") <= descriptors; }, 5000))
        << entriesOf("/proc/self/fd") << " descriptors, " << descriptors << " before";
    EXPECT_TRUE(QTest::qWaitFor([&] { return entriesOf("/proc/self/task") <= threads; }, 5000))
        << entriesOf("/proc/self/task") << " threads, " << threads << " before";
}

TEST(SpeechdEngine, ADaemonThatNeverAnswersDoesNotHoldTheProgram)
{
    // Left open to the end of the process: libspeechd crashes when a connection it waits on is closed.
    static QTemporaryDir dir;
    auto *silent = new QLocalServer;
    ASSERT_TRUE(silent->listen(dir.filePath(QStringLiteral("silent.sock"))));
    // Points the client at a socket that accepts connections but never replies.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + silent->fullServerName().toUtf8());
    QElapsedTimer clock;
    clock.start();
    {
        // With a 500 ms limit, no voice is listed and selection fails. Construction and
        // destruction together must stay under the 5000 ms checked below.
        SpeechdEngine engine(500);
        EXPECT_EQ(engine.engineCount(), 0);
        EXPECT_FALSE(engine.selectEngine(1));
    }
    EXPECT_LT(clock.elapsed(), 5000);
    // Unset so that later code in this process is not sent to the silent socket.
    qunsetenv("SPEECHD_ADDRESS");
}

TEST(SpeechdEngine, LanguageCodesBecomeWindowsLanguageIds)
{
    // The region decides the id: "en-US" gives 1033 and "en-gb" gives 2057, and a lowercase region
    // is accepted. "ja" with or without a region gives 1041, while unknown or empty codes give 0.
    EXPECT_EQ(SpeechdEngine::languageIdOf("ja"), 1041);
    EXPECT_EQ(SpeechdEngine::languageIdOf("ja-JP"), 1041);
    EXPECT_EQ(SpeechdEngine::languageIdOf("en-US"), 1033);
    EXPECT_EQ(SpeechdEngine::languageIdOf("en-gb"), 2057);
    EXPECT_EQ(SpeechdEngine::languageIdOf("xx"), 0);
    EXPECT_EQ(SpeechdEngine::languageIdOf(""), 0);
}

} // namespace
