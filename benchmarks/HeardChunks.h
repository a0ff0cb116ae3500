#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// What the program's Open JTalk voice made, from the folder named by TOLVANE_SPEECH_WAV_DIR, and
// where a made chunk was heard in a recording of the sound device: a chunk is found by its samples,
// so a sound counts only when it is the very text looked for, not any sound after a key.
class HeardChunks
{
public:
    struct Chunk {
        int number = 0; // in the order the chunks were made for their texts
        quint64 id = 0; // the text's
        QString text;   // as open_jtalk was given it
        QByteArray pcm; // 16-bit mono at 48 kHz
    };

    // Reads every chunk the folder holds now.
    void read(const QString &folder);
    // The first chunk of the text whose first chunk starts with `text` (an item number and its space,
    // say), when that was made; the latest such text when several were.
    const Chunk *firstChunkOf(const QString &text) const;

    // Milliseconds into `recording` (16-bit mono at `rate`) where `chunk` starts to sound, looked for
    // from `fromMs` to `toMs`; -1 when it is not there.
    static double findIn(const Chunk &chunk, const QByteArray &recording, int rate, qint64 fromMs, qint64 toMs);

private:
    QList<Chunk> m_chunks;
};
