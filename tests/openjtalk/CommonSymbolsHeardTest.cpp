#include "speech/CShosaiYomi.h"
#include "speech/EspeakEngine.h"
#include "speech/mSpeakTextBox.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/SinkRecording.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// The symbols a news text shows most, each between two words, listened to with the default voice at
// its usual speed: each sounds as a name, where Open JTalk by itself makes a pause of it. A pause
// lengthens the words around it a little, so each is held against the words with a pause between.
TEST(CommonSymbols, AreHeardAmongWords)
{
    const OpenJTalkSynth::Files files = OpenJTalkSynth::Files::installed();
    if (!files.missing().isEmpty())
        GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    SinkRecording recording(20);
    if (!recording.why().isEmpty())
        GTEST_SKIP() << qPrintable(recording.why());
    ASSERT_TRUE(mSpeakTextBox::readings().InitInstance(QStringLiteral(TOLVANE_DATA)));
    EspeakEngine engine(files);
    if (!engine.hasAudioDevice() || !engine.selectEngine(1))
        GTEST_SKIP() << "Qt Multimedia found no device (it had looked before the private server was up)";
    QTemporaryDir wav;
    engine.setWavDirectory(wav.path());

    // Milliseconds of sound of a text, heard to its end.
    const auto soundOf = [&](const QString &text) {
        engine.stop();
        recording.catchUp();
        const qint64 from = recording.recordedMs();
        engine.speak(text);
        if (recording.firstSoundAfter(from, [] { return true; }) < 0)
            return qint64(-1);
        return recording.soundMsBetween(from, recording.recordedMs());
    };
    const qint64 paused = soundOf(QStringLiteral("東京、大阪"));
    ASSERT_GT(paused, 0);
    // The shortest name, two morae (○ マル).
    constexpr qint64 kShortestName = 150;
    QStringList heard;
    for (const QChar symbol : QStringLiteral("★☆→←↑↓♪※©®™♡▶■□●○◎△▲▼◆◇〒")) {
        SCOPED_TRACE(qPrintable(QString(symbol)));
        const qint64 ms = soundOf(QStringLiteral("東京") + symbol + QStringLiteral("大阪"));
        heard.append(QStringLiteral("%1 %2").arg(symbol).arg(ms - paused));
        EXPECT_GE(ms - paused, kShortestName) << ms << " ms against " << paused << " ms for the words and a pause";
    }
    std::cout << "milliseconds of sound each symbol adds to 東京、大阪 (" << paused
              << " ms): " << qPrintable(heard.join(QLatin1Char(' '))) << "\n";
}

} // namespace
