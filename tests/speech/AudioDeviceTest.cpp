#include "speech/EspeakEngine.h"
#include "speech/WavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

constexpr int kWaitMs = 30000;

// A PulseAudio of the test's own with a null sink: a real audio device that plays into nothing.
// It must be up before Qt Multimedia first looks for devices, which ctest's one process per test allows.
class PrivatePulse
{
public:
    PrivatePulse()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (daemon.isEmpty()) {
            m_why = "pulseaudio is not installed";
            return;
        }
        const QDir root(m_dir.path());
        root.mkpath(QStringLiteral("run"));
        const QString socket = root.filePath(QStringLiteral("run/native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(root.filePath(QStringLiteral("pulse.log")));
        m_process.start(daemon,
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                         QStringLiteral("module-null-sink sink_name=null"), QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        const bool up =
            m_process.waitForStarted(5000) &&
            QTest::qWaitFor([&] { return QFile::exists(socket) || m_process.state() == QProcess::NotRunning; }, 15000);
        if (!up || !QFile::exists(socket)) {
            m_why = "the private pulseaudio did not start";
            return;
        }
        qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    }
    ~PrivatePulse()
    {
        qunsetenv("PULSE_SERVER");
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString why() const { return QString::fromUtf8(m_why); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_why;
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
    EspeakEngine engine;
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

} // namespace
