#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The one espeak-ng instance of the process. espeak-ng keeps its voice and parameters in global
// state, so every call goes through here and is serialised; any thread may call.
class EspeakSynth
{
public:
    struct Settings {
        QByteArray voice; // espeak-ng voice name, "ja" or "en"
        int rate = 175;   // words a minute, kMinRate to kMaxRate
        int pitch = 50;   // 0 to 100
        int volume = 100; // 0 to 200
    };
    // espeak-ng's own rates; above 450 words a minute it speeds its speech up further with libsonic.
    static constexpr int kNormalRate = 175;
    static constexpr int kMinRate = 80;
    static constexpr int kMaxRate = 600;
    // Receives 16-bit mono samples as they are made; returns false to cut synthesis short.
    using Sink = std::function<bool(const qint16 *samples, int count)>;

    // Starts espeak-ng the first time; false (with a reason) when it cannot run, for example without its data.
    static bool initialize(QString *error = nullptr);
    static int sampleRate();
    // Whether espeak-ng has this voice.
    static bool hasVoice(const QByteArray &voice);
    // Synthesizes `text` (UTF-8 plain text, no markup) with `settings`; false when espeak-ng refused it.
    static bool synthesize(const QString &text, const Settings &settings, const Sink &sink);
    // How `voice` would say `text`, in espeak-ng's phoneme mnemonics (t'0lveIn); empty when it cannot.
    static QString phonemes(const QString &text, const QByteArray &voice);
};
