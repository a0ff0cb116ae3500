#pragma once

#include <QString>
#include <QStringList>

class SpeechEngine;

// The settings keep engines by number, their place in the engine's list, and the list changes when a
// voice is installed or removed between two starts (Open JTalk comes before espeak-ng). The mode names
// offered at the last start, kept in the per-user key, tell which voice a stored number meant.
class VoiceNumbering
{
public:
    // The number now of the voice `stored` meant in `before`: `stored` itself when there is nothing to
    // go by (no record, a number outside it, or lists with no voice in common, as when another engine
    // altogether was in use), and 0 when that voice is gone.
    static int renumber(const QStringList &before, const QStringList &now, int stored);

    // The mode names of the engine's voices, in order.
    static QStringList voicesOf(const SpeechEngine &engine);
    // The voices recorded at the last start; empty when none were.
    static QStringList lastVoices();
    static void keepVoices(const QStringList &names);
};
