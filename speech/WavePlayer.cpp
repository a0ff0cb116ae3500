#include "speech/WavePlayer.h"

#include "speech/AudioPlayer.h"
#include "speech/WavFile.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace {

// How long past a sound's own length its end may come from a server that answers: the stream's
// start and its buffer.
constexpr qint64 kEndSlackMs = 500;

// One player for each rate, kept for the program's life: its stream stays where the user put it.
AudioPlayer &playerFor(int sampleRate)
{
    static QHash<int, AudioPlayer *> players;
    AudioPlayer *&player = players[sampleRate];
    if (!player)
        player = new AudioPlayer(sampleRate);
    return *player;
}

} // namespace

bool WavePlayer::playToEnd(const QString &path)
{
    QByteArray pcm;
    int sampleRate = 0;
    if (!WavFile::read(path, &pcm, &sampleRate) || sampleRate <= 0 || pcm.isEmpty())
        return false;
    if (!AudioPlayer::hasDevice())
        return false;

    static quint64 nextId = 0;
    const quint64 id = ++nextId;
    AudioPlayer &player = playerFor(sampleRate);
    // The sound is heard once the player has played it to its end. The wait holds the user's keys
    // back, so it lasts no longer than the sound would: a server that stops answering costs no key
    // (the audio thread tells the loss all the same).
    QEventLoop wait;
    QTimer::singleShot(int(pcm.size() / 2 * 1000 / sampleRate + kEndSlackMs), &wait, &QEventLoop::quit);
    const QMetaObject::Connection done = QObject::connect(&player, &AudioPlayer::finished, &wait, [&](quint64 ended) {
        if (ended == id)
            wait.quit();
    });
    player.append(id, pcm);
    player.complete(id);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(done);
    return AudioPlayer::hasDevice();
}
