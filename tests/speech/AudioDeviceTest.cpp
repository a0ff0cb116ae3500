#include "speech/EspeakEngine.h"
#include "speech/WavFile.h"
#include "speech/WavePlayer.h"
#include "support/speech/PrivateDaemon.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 30000;

// A PulseAudio of the test's own with a null sink: a real audio device that plays into nothing.
// It must be up before Qt Multimedia first looks for devices, which ctest's one process per test allows.
class PrivatePulse
{
public:
    PrivatePulse()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            m_daemon.setWhy(QStringLiteral("pulseaudio is not installed"));
            return;
        }
        const QDir root = m_daemon.root();
        const QString socket = root.filePath(QStringLiteral("run/native"));
        m_daemon.start(program,
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                        QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket},
                       root.path(), socket, "PULSE_SERVER", "unix:" + socket.toUtf8(), "pulseaudio");
    }
    QString why() const { return m_daemon.why(); }

private:
    PrivateDaemon m_daemon;
};

bool waitFor(QSignalSpy &spy, qsizetype count)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.size() < count && timer.elapsed() < kWaitMs)
        spy.wait(kWaitMs - int(timer.elapsed()));
    return spy.size() >= count;
}

double lastUtteranceSeconds(const QString &dir)
{
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    QByteArray pcm;
    int rate = 0;
    if (names.isEmpty() || !WavFile::read(QDir(dir).filePath(names.last()), &pcm, &rate) || rate == 0)
        return 0;
    return double(pcm.size() / 2) / rate;
}

TEST(EspeakOnAnAudioDevice, PlaysToTheEndStopsAtOnceAndKeepsEachTextsOwnEnd)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    QTemporaryDir wavDir;
    EspeakEngine engine{EspeakEngine::withoutOpenJTalk()};
    if (!engine.isUsable())
        GTEST_SKIP() << "espeak-ng cannot start here";
    if (!engine.hasAudioDevice())
        GTEST_SKIP() << "Qt Multimedia found no device (it had looked before the private server was up)";
    engine.setWavDirectory(wavDir.path());
    ASSERT_TRUE(engine.selectEngine(1));
    QSignalSpy starts(&engine, &SpeechEngine::AudioStart);
    QSignalSpy stops(&engine, &SpeechEngine::AudioStop);

    // Played to the end: the end comes when the device has played it, not before.
    QElapsedTimer clock;
    clock.start();
    engine.speak(QStringLiteral("今日は晴れです。"));
    ASSERT_TRUE(waitFor(stops, 1));
    EXPECT_EQ(starts.size(), 1);
    EXPECT_GE(double(clock.elapsed()) / 1000, lastUtteranceSeconds(wavDir.path()) * 0.9);

    // Stopped: one end, long before the audio would have run out.
    engine.speak(QStringLiteral("本日は晴天なり。").repeated(12));
    ASSERT_TRUE(waitFor(starts, 2));
    clock.restart();
    engine.stop();
    ASSERT_TRUE(waitFor(stops, 2));
    EXPECT_LT(clock.elapsed(), 1000);

    // A text right after a stop plays whole and ends once.
    engine.speak(QStringLiteral("本日は晴天なり。"));
    engine.stop();
    clock.restart();
    engine.speak(QStringLiteral("次のニュースです。"));
    ASSERT_TRUE(waitFor(stops, 3));
    EXPECT_GE(double(clock.elapsed()) / 1000, lastUtteranceSeconds(wavDir.path()) * 0.9);
    EXPECT_EQ(stops.size(), 3);
    EXPECT_FALSE(engine.isBusy());
}

// The start sound before another program opens: the call returns once the sound has been heard.
TEST(StartSoundOnAnAudioDevice, ReturnsOnlyWhenTheSoundHasPlayed)
{
    PrivatePulse pulse;
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "Qt Multimedia found no device (it had looked before the private server was up)";
    const QString sound = QDir(QStringLiteral(TOLVANE_DATA)).filePath(QStringLiteral("ir_begin.wav"));
    QByteArray pcm;
    int rate = 0;
    ASSERT_TRUE(WavFile::read(sound, &pcm, &rate));
    const double seconds = double(pcm.size() / 2) / rate;

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WavePlayer::playToEnd(sound));
    EXPECT_GE(double(clock.elapsed()) / 1000, seconds * 0.9);
    EXPECT_LT(double(clock.elapsed()) / 1000, seconds + 2.0);
}

} // namespace
