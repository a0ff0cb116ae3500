#include "speech/WavePlayer.h"

#include "speech/AudioPlayer.h"
#include "speech/WavFile.h"

#include <QEventLoop>
#include <QHash>

namespace {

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
    // The sound is heard once the player has played it to its end; without a server it ends when it
    // would have, so the wait is bounded by the sound's length and the two seconds of a loss.
    QEventLoop wait;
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
