#include "speech/AudioSinks.h"

#include <QAudioSink>
#include <QList>

namespace {

// Stopped sinks, oldest first. Never freed, so that a sink still kept at the end of the process is
// not deleted under PulseAudio's thread while the static objects go.
QList<QAudioSink *> &keptSinks()
{
    static auto *sinks = new QList<QAudioSink *>;
    return *sinks;
}

// A sink started after the first `count` kept sinks were stopped is playing: the server has
// answered everything asked before it, so they go.
void releaseKept(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        keptSinks().at(i)->deleteLater();
    keptSinks().remove(0, count);
}

bool startedWell(QAudioSink *sink)
{
    // A device that cannot be opened fails at once, without a state change.
    return sink->error() == QAudio::NoError && sink->state() != QAudio::StoppedState;
}

} // namespace

namespace AudioSinks {

QAudioSink *make(const QAudioDevice &device, const QAudioFormat &format)
{
    return new QAudioSink(device, format);
}

QIODevice *startPush(QAudioSink *sink)
{
    const qsizetype before = keptSinks().size();
    QIODevice *io = sink->start();
    if (!io || !startedWell(sink))
        return nullptr;
    releaseKept(before);
    return io;
}

bool startPull(QAudioSink *sink, QIODevice *source)
{
    const qsizetype before = keptSinks().size();
    sink->start(source);
    if (!startedWell(sink))
        return false;
    releaseKept(before);
    return true;
}

void retire(QAudioSink *sink)
{
    if (!sink)
        return;
    sink->disconnect();
    sink->stop();
    keptSinks().append(sink);
}

} // namespace AudioSinks
