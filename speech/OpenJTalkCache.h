#pragma once

#include "speech/OpenJTalkSynth.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Audio open_jtalk has made, held by the chunk and the exact options it was made with (pitch, speed
// and volume as open_jtalk was given them, the dictionary and the voice), so a chunk heard again
// sounds at once: menu titles and items come back all the time. Audio made for one chunk or one set of
// options is never given out for another. The entries used least recently go first when it is full.
class OpenJTalkCache
{
public:
    // About three minutes of speech at 48 kHz.
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

    explicit OpenJTalkCache(const OpenJTalkSynth::Files &files, qsizetype maxBytes = kMaxBytes);

    // The audio as open_jtalk made it, empty when it found nothing to say; nothing when not held.
    std::optional<QByteArray> find(const QString &chunk, const OpenJTalkSynth::Settings &settings);
    bool contains(const QString &chunk, const OpenJTalkSynth::Settings &settings) const;
    void insert(const QString &chunk, const OpenJTalkSynth::Settings &settings, const QByteArray &pcm);
    qsizetype bytes() const { return m_bytes; }

private:
    struct Entry {
        QByteArray pcm;
        quint64 used = 0;
    };
    QString key(const QString &chunk, const OpenJTalkSynth::Settings &settings) const;

    OpenJTalkSynth::Files m_files;
    qsizetype m_maxBytes;
    QHash<QString, Entry> m_entries;
    qsizetype m_bytes = 0;
    quint64 m_clock = 0;
};
