/*
 * Keeps stored voice numbers pointing at the same voice when the engine's list changes, by
 * comparing the mode names recorded in the per-user key at the last start with those offered now.
 */
#include "speech/VoiceNumbering.h"

#include "platform/UserKey.h"
#include "speech/SpeechEngine.h"

#include <QSettings>

namespace {

const QString kVoicesKey = QStringLiteral("Speech/Voices");

bool shareAVoice(const QStringList &a, const QStringList &b)
{
    for (const QString &name : a) {
        if (b.contains(name))
            return true;
    }
    return false;
}

} // namespace

int VoiceNumbering::renumber(const QStringList &before, const QStringList &now, int stored)
{
    // E.g. before [A, B, C] and now [A, C]: stored 3 becomes 2 and stored 2 becomes 0; lists with
    // no name in common leave the number as stored.
    if (stored < 1 || stored > before.size() || !shareAVoice(before, now))
        return stored;
    // indexOf gives -1 for a voice that is gone, so the result is 0.
    return int(now.indexOf(before.at(stored - 1))) + 1;
}

QStringList VoiceNumbering::voicesOf(const SpeechEngine &engine)
{
    QStringList names;
    // Engine numbers start at 1, matching the 1-based stored numbers.
    for (int n = 1; n <= engine.engineCount(); ++n)
        names.append(engine.modeName(n));
    return names;
}

QStringList VoiceNumbering::lastVoices()
{
    return UserKey::open()->value(kVoicesKey).toStringList();
}

void VoiceNumbering::keepVoices(const QStringList &names)
{
    // The key is written only when the names differ from those recorded.
    if (UserKey::open()->value(kVoicesKey).toStringList() != names)
        UserKey::change([&names](QSettings &key) { key.setValue(kVoicesKey, names); });
}
