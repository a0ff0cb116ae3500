#include "speech/AudioPlayer.h"

#include "speech/AudioChannel.h"
#include "speech/SoundServer.h"

#include <QMetaObject>

AudioPlayer::AudioPlayer(int sampleRate, QObject *parent) : QObject(parent)
{
    const auto deliver = [](QObject *receiver, const AudioChannel::Event &event) {
        static_cast<AudioPlayer *>(receiver)->deliver(event.finished, event.generation, event.id);
    };
    m_channel = std::make_shared<AudioChannel>(this, deliver, sampleRate);
    SoundServer &server = SoundServer::instance();
    m_threadless = !server.isRunning();
    server.attach(m_channel);
}

AudioPlayer::~AudioPlayer()
{
    m_channel->close();
    SoundServer::instance().wake();
}

bool AudioPlayer::hasDevice()
{
    return SoundServer::instance().isConnected();
}

qint64 AudioPlayer::playingForMs()
{
    const qint64 us = SoundServer::instance().playingForUs();
    return us < 0 ? -1 : us / 1000;
}

void AudioPlayer::append(quint64 id, const QByteArray &pcm)
{
    if (m_threadless)
        return;
    m_channel->give({AudioChannel::Kind::Append, id, pcm});
    SoundServer::instance().wake();
}

void AudioPlayer::complete(quint64 id)
{
    if (m_threadless) {
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            this, [this, generation, id] { deliver(true, generation, id); }, Qt::QueuedConnection);
        return;
    }
    m_channel->give({AudioChannel::Kind::Complete, id, {}});
    SoundServer::instance().wake();
}

void AudioPlayer::clear()
{
    // The events already on their way are dropped here; the audio thread drops the rest.
    ++m_generation;
    m_channel->give({AudioChannel::Kind::Clear, m_generation, {}});
    SoundServer::instance().wake();
}

void AudioPlayer::deliver(bool finished, quint64 generation, quint64 id)
{
    if (generation != m_generation)
        return;
    if (finished)
        emit this->finished(id);
    else
        emit started(id);
}
