#include "speech/WavFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The closing dialogs wait for it, so it must be short, and in the form the player takes.
TEST(EndSound, TheShippedSoundIsAShortMonoWave)
{
    QByteArray pcm;
    int rate = 0;
    ASSERT_TRUE(WavFile::read(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QStringLiteral("ir_end.wav")), &pcm, &rate));
    ASSERT_GT(rate, 0);
    const qint64 lengthMs = qint64(pcm.size()) / 2 * 1000 / rate;
    EXPECT_GT(lengthMs, 50);
    EXPECT_LT(lengthMs, 300);
}

} // namespace
