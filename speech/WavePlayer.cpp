#include "speech/WavePlayer.h"

#include "speech/AudioSinks.h"
#include "speech/WavFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

namespace {

// How often the wait looks at the device.
constexpr int kPollMs = 10;
// A device that plays nothing for this long, though the sound is not over, is given up. Sound
// servers may be slow to start a stream (a second or two), so its length alone is no measure.
constexpr qint64 kWaveStallMs = 4000;

bool ended(QAudio::State state)
{
    return state == QAudio::IdleState || state == QAudio::StoppedState;
}

} // namespace

bool WavePlayer::playToEnd(const QString &path)
{
    QByteArray pcm;
    int sampleRate = 0;
    if (!WavFile::read(path, &pcm, &sampleRate) || sampleRate <= 0 || pcm.isEmpty())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;

    QAudioSink *sink = AudioSinks::make(device, format);
    auto *source = new QBuffer(sink);
    source->setData(pcm);
    source->open(QIODevice::ReadOnly);
    if (!AudioSinks::startPull(sink, source)) {
        AudioSinks::retire(sink);
        return false;
    }

    // The sound is heard once the device has played its whole length and gone idle.
    const qint64 lengthUs = qint64(pcm.size()) / 2 * 1000000 / sampleRate;
    qint64 playedUs = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        const bool failed = sink->state() == QAudio::StoppedState && sink->error() != QAudio::NoError &&
                            sink->error() != QAudio::UnderrunError;
        if (sink->processedUSecs() > playedUs) {
            playedUs = sink->processedUSecs();
            sinceProgress.restart();
        }
        if (failed || (ended(sink->state()) && playedUs >= lengthUs) || sinceProgress.elapsed() >= kWaveStallMs)
            wait.quit();
    });
    poll.start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    const bool played = sink->error() == QAudio::NoError || sink->error() == QAudio::UnderrunError;
    AudioSinks::retire(sink);
    return played;
}
