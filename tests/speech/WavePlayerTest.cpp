#include "speech/WavePlayer.h"
#include "speech/WavFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const QString kStartSound = QDir(QStringLiteral(TOLVANE_DATA)).filePath(QStringLiteral("ir_begin.wav"));

TEST(WavePlayer, TheShippedStartSoundIsAShortMonoWave)
{
    QByteArray pcm;
    int rate = 0;
    ASSERT_TRUE(WavFile::read(kStartSound, &pcm, &rate));
    ASSERT_GT(rate, 0);
    const qint64 lengthMs = qint64(pcm.size()) / 2 * 1000 / rate;
    EXPECT_GT(lengthMs, 50);
    EXPECT_LT(lengthMs, 500);
}

// With a device it returns once the sound has been heard; without one, at once. Never later than
// the sound's length and the grace given to a device that does not report its end.
TEST(WavePlayer, ReturnsWhenTheSoundEndsOrAtOnceWithoutADevice)
{
    QElapsedTimer clock;
    clock.start();
    WavePlayer::playToEnd(kStartSound);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(WavePlayer, AFileThatIsNoWaveIsNotPlayed)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("not.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF nothing of the kind");
    file.close();
    EXPECT_FALSE(WavePlayer::playToEnd(text));
    EXPECT_FALSE(WavePlayer::playToEnd(dir.filePath(QStringLiteral("missing.wav"))));
}

} // namespace
