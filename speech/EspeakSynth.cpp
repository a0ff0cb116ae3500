#include "speech/EspeakSynth.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>

// espeak-ng 1.51 makes a sound output of its own as it starts, whatever the output mode: libpcaudio
// opens a PulseAudio connection there (then ALSA), and libpulse's simple API waits without end on a
// sound server that does not answer, stopped or a socket nobody reads. Its samples only ever come
// back to us, for our own stream, so it is given no output: this maker stands in for libpcaudio's,
// since the dynamic linker finds a program's own symbols before a library's. espeak-ng uses the
// output only in its playback modes, which it never runs in here.
extern "C" __attribute__((visibility("default"))) struct audio_object *
create_audio_device_object(const char *, const char *, const char *)
{
    return nullptr;
}

namespace {

// Length of the pieces espeak-ng hands back; short pieces let playback start early.
constexpr int kBufferMs = 20;

QMutex &engineMutex()
{
    static QMutex mutex;
    return mutex;
}

// Guarded by engineMutex().
bool g_tried = false;
int g_sampleRate = 0;
QString g_error;
QByteArray g_voice;
const EspeakSynth::Sink *g_sink = nullptr;
bool g_cutShort = false;

int synthCallback(short *wav, int count, espeak_EVENT *)
{
    if (!g_sink || g_cutShort)
        return 1;
    if (wav && count > 0 && !(*g_sink)(reinterpret_cast<const qint16 *>(wav), count)) {
        g_cutShort = true;
        return 1;
    }
    return 0;
}

bool initializeLocked()
{
    if (!g_tried) {
        g_tried = true;
        // Without DONT_EXIT espeak-ng ends the process when its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            g_sampleRate = rate;
            espeak_SetSynthCallback(synthCallback);
        } else {
            g_error = QStringLiteral("espeak-ng could not start (is espeak-ng-data installed?)");
        }
    }
    return g_sampleRate > 0;
}

bool selectVoiceLocked(const QByteArray &voice)
{
    if (voice == g_voice)
        return true;
    if (espeak_SetVoiceByName(voice.constData()) != EE_OK) {
        g_voice.clear();
        return false;
    }
    g_voice = voice;
    return true;
}

} // namespace

bool EspeakSynth::initialize(QString *error)
{
    QMutexLocker lock(&engineMutex());
    const bool ok = initializeLocked();
    if (!ok && error)
        *error = g_error;
    return ok;
}

int EspeakSynth::sampleRate()
{
    QMutexLocker lock(&engineMutex());
    return initializeLocked() ? g_sampleRate : 0;
}

bool EspeakSynth::hasVoice(const QByteArray &voice)
{
    QMutexLocker lock(&engineMutex());
    return initializeLocked() && selectVoiceLocked(voice);
}

bool EspeakSynth::synthesize(const QString &text, const Settings &settings, const Sink &sink)
{
    QMutexLocker lock(&engineMutex());
    if (!initializeLocked() || !selectVoiceLocked(settings.voice))
        return false;
    espeak_SetParameter(espeakRATE, qBound(kMinRate, settings.rate, kMaxRate), 0);
    espeak_SetParameter(espeakPITCH, qBound(0, settings.pitch, 100), 0);
    espeak_SetParameter(espeakVOLUME, qBound(0, settings.volume, 200), 0);
    const QByteArray utf8 = text.toUtf8();
    g_sink = &sink;
    g_cutShort = false;
    const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    // A synthesis cut short leaves espeak-ng's reader inside the text: the next text made into
    // phonemes would begin with what was left ("pink" as "Chinese letter, P, I, N, K"). An empty text
    // read to its end puts it back at a start.
    if (g_cutShort) {
        const Sink discard = [](const qint16 *, int) { return true; };
        g_sink = &discard;
        g_cutShort = false;
        espeak_Synth("", 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    }
    g_sink = nullptr;
    return result == EE_OK;
}

QString EspeakSynth::phonemes(const QString &text, const QByteArray &voice)
{
    QMutexLocker lock(&engineMutex());
    if (!initializeLocked() || !selectVoiceLocked(voice))
        return {};
    const QByteArray utf8 = text.toUtf8();
    QString out;
    // espeak-ng hands the phonemes back a clause at a time and moves the pointer on.
    const void *next = utf8.constData();
    while (next) {
        const char *clause = espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0);
        if (!clause)
            break;
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QString::fromUtf8(clause).trimmed();
    }
    return out;
}
