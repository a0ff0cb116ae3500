#include "speech/WavePlayer.h"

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
// A device that never reports the end is given up this long after the sound's length.
constexpr qint64 kGraceMs = 1500;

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

    QBuffer source(&pcm);
    source.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    sink.start(&source);
    // A device that cannot be opened fails at once, without a state change.
    if (sink.error() != QAudio::NoError) {
        sink.stop();
        return false;
    }

    // The sink goes idle when it has taken the last bytes; the sound is heard once its length has
    // passed as well.
    const qint64 lengthMs = qint64(pcm.size()) / 2 * 1000 / sampleRate;
    QElapsedTimer clock;
    clock.start();
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        const qint64 elapsed = clock.elapsed();
        const bool failed = sink.state() == QAudio::StoppedState && sink.error() != QAudio::NoError;
        if (failed || (ended(sink.state()) && elapsed >= lengthMs) || elapsed >= lengthMs + kGraceMs)
            wait.quit();
    });
    poll.start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    const bool played = sink.error() == QAudio::NoError || sink.error() == QAudio::UnderrunError;
    sink.stop();
    return played;
}
