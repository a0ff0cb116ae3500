/*
 * Holds PCM in a hash keyed by open_jtalk's arguments plus the chunk. Each entry is stamped from a
 * counter whenever it is inserted or found. Entries with the smallest stamps are dropped until the
 * total fits the byte limit.
 */
#include "speech/OpenJTalkCache.h"

#include <QStringList>

OpenJTalkCache::OpenJTalkCache(const OpenJTalkSynth::Files &files, qsizetype maxBytes)
    : m_files(files), m_maxBytes(maxBytes)
{}

QString OpenJTalkCache::key(const QString &chunk, const OpenJTalkSynth::Settings &settings) const
{
    // The command line open_jtalk runs with, and the line it reads: all its audio depends on.
    return OpenJTalkSynth::arguments(m_files, settings).join(QChar(0)) + QChar(0) + chunk;
}

std::optional<QByteArray> OpenJTalkCache::find(const QString &chunk, const OpenJTalkSynth::Settings &settings)
{
    const auto it = m_entries.find(key(chunk, settings));
    if (it == m_entries.end())
        return std::nullopt;
    // A hit counts as a use, so this entry outlasts those heard less recently.
    it->used = ++m_clock;
    return it->pcm;
}

bool OpenJTalkCache::contains(const QString &chunk, const OpenJTalkSynth::Settings &settings) const
{
    return m_entries.contains(key(chunk, settings));
}

void OpenJTalkCache::insert(const QString &chunk, const OpenJTalkSynth::Settings &settings, const QByteArray &pcm)
{
    // Audio larger than the whole limit is not held, and any older entry for this key stays.
    if (pcm.size() > m_maxBytes)
        return;
    const QString k = key(chunk, settings);
    // When an entry is replaced, its old size leaves the total first, so it is not counted twice.
    if (const auto it = m_entries.constFind(k); it != m_entries.constEnd())
        m_bytes -= it->pcm.size();
    m_entries.insert(k, Entry{pcm, ++m_clock});
    m_bytes += pcm.size();
    // The new entry has the newest stamp and fits the limit, so it is never the one evicted. Each
    // pass scans every entry to find the oldest.
    while (m_bytes > m_maxBytes) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_bytes -= oldest->pcm.size();
        m_entries.erase(oldest);
    }
}
