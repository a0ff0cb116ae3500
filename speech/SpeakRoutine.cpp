#include "speech/SpeakRoutine.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "platform/RegExp.h"
#include "speech/CVoiceSource_Orca.h"
#include "speech/ReadConv.h"
#include "speech/SpeechEngine.h"

#include <QClipboard>
#include <QGuiApplication>

#include <climits>
#include <cmath>
#include <optional>

namespace GlobalDef
{

namespace
{

using Param = SpeechEngine::Param;

const QString kPitchMark = QStringLiteral("&&pitch;");

GlobalState &state()
{
    return GlobalState::instance();
}

SpeechEngine *engine()
{
    return state().speechEngine.data();
}

// A setting as a number; nothing when it is empty or not a number, and the step that needs it is
// skipped.
std::optional<qint16> settingNumber(int index)
{
    bool ok = false;
    const int value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    if (!ok || value < SHRT_MIN || value > SHRT_MAX)
        return std::nullopt;
    return qint16(value);
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QChar(0x3000))
            return false;
    }
    return true;
}

bool isVoice2Kind(int kind)
{
    return kind >= 100 && kind <= 199;
}

// level 1 to 10 spread over the engine's limits, rounded half to even.
int scaled(const SpeechEngine &e, Param param, qint16 level)
{
    const qint64 min = e.minimum(param);
    const qint64 max = e.maximum(param);
    const double value = double(min) + double((max - min) * level) / 10.0;
    return int(std::nearbyint(qBound(double(INT_MIN), value, double(INT_MAX))));
}

void setScaled(Param param, qint16 level)
{
    if (SpeechEngine *e = engine())
        e->setValue(param, scaled(*e, param, level));
}

// The level Set_Pitch gives for `mode`.
qint16 shiftedPitch(qint16 level, qint16 mode)
{
    if (mode == 1)
        return qint16(qMax(level - 4, 1));
    if (mode == 2)
        return qint16(qMin(level + 2, 10));
    return level;
}

int voice1PitchMode(qint16 kind)
{
    return (kind == 0 || kind == 3 || kind == 4) ? 0 : (kind <= 2 || kind >= 200) ? 2 : 1;
}

int voice2PitchMode(qint16 kind)
{
    return (kind == 100 || kind == 103 || kind == 104) ? 0 : (kind <= 102) ? 2 : 1;
}

void stopEngine()
{
    if (SpeechEngine *e = engine())
        e->stop();
}

// Hands a text to the engine. From here on it counts as speaking, even before the engine reports
// its start, so the main loop does not take the next line in between.
bool handOver(const QString &text)
{
    SpeechEngine *e = engine();
    if (!e || text.isEmpty() || !e->speak(text))
        return false;
    state().m_SpeechDone = false;
    return true;
}

// The engine, volume and speed of a voice; a setting that is not a number skips its step, and an
// engine that cannot be selected leaves the current one speaking.
void sendVoice(int engineSetting, int volumeSetting, int speedSetting)
{
    if (const auto n = settingNumber(engineSetting); n && engine())
        engine()->selectEngine(*n);
    if (const auto volume = settingNumber(volumeSetting))
        Set_Volume(*volume);
    if (const auto speed = settingNumber(speedSetting))
        Set_Speed(*speed);
}

// The pitch level of a voice: the stored one, or the first voice's level being tried in its menu.
std::optional<qint16> pitchLevel(int pitchSetting)
{
    if (pitchSetting == SettingsIndex::Voice1Pitch && state().PitchPreview > 0)
        return state().PitchPreview;
    return settingNumber(pitchSetting);
}

void sendPitch(int pitchSetting, qint16 mode)
{
    if (std::optional<qint16> level = pitchLevel(pitchSetting))
        Set_Pitch(*level, mode);
}

bool speakNextPitchPart()
{
    GlobalState &s = state();
    while (s.PitchPending && s.PitchPieceCount > 0) {
        --s.PitchPieceCount;
        stopEngine();
        // Stored last piece first, so counting down gives them in text order.
        const QString piece = s.PitchPieces.value(s.PitchPieceCount);
        qint16 mode = 0;
        QString rest = piece;
        // The writers always put the digit first; a piece without one is spoken whole at the voice's
        // own pitch rather than lost.
        if (!piece.isEmpty() && piece.at(0) >= QLatin1Char('0') && piece.at(0) <= QLatin1Char('9')) {
            mode = qint16(piece.at(0).unicode() - '0');
            rest = piece.mid(1);
        }
        sendPitch(SettingsIndex::Voice1Pitch, mode);
        // An empty piece would bring no end of speech to move the queue on: go straight to the next.
        if (rest.isEmpty())
            continue;
        return handOver(toFullWidth(rest));
    }
    return false;
}

bool speakPitchText(const QString &text)
{
    GlobalState &s = state();
    const QStringList parts = text.split(kPitchMark);
    if (parts.size() == 1) {
        stopEngine();
        sendPitch(SettingsIndex::Voice1Pitch, 0);
        s.PitchPending = false;
        return handOver(toFullWidth(text));
    }
    // What stands before the first mark is not spoken.
    s.PitchPieces.clear();
    for (qsizetype i = parts.size() - 1; i >= 1; --i)
        s.PitchPieces.append(parts.at(i));
    s.PitchPieceCount = qint32(s.PitchPieces.size());
    s.PitchPending = true;
    return speakNextPitchPart();
}

bool toClipboard(const QString &text)
{
    if (!qGuiApp)
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

// Spoken beside Orca through speech-dispatcher; a text the daemon fails to take goes to the clipboard.
bool toOrca(const QString &text)
{
    return CVoiceSource_Orca::instance().Speak(text, toClipboard);
}

// The outputs of screen-reader mode in the order they are tried; the first that takes the text has
// it. The clipboard comes last and takes anything, so the user can still have the text read.
using ScreenReaderOutput = bool (*)(const QString &);
const ScreenReaderOutput kScreenReaderOutputs[] = {toOrca, toClipboard};

void handToScreenReader(const QString &text)
{
    for (ScreenReaderOutput output : kScreenReaderOutputs) {
        if (output(text))
            return;
    }
}

void speakToScreenReader(QString text, qint16 kind)
{
    GlobalState &s = state();
    static RegExp marks;
    marks.Pattern = QStringLiteral("&&pitch;[0-9]");
    marks.Global = true;
    text = marks.Replace(text, QString());
    static RegExp blanks;
    blanks.Pattern = QStringLiteral("[| \u3000]+");
    blanks.Global = true;
    text = blanks.Replace(text, QStringLiteral("\u3000"));
    if ((kind == 1 || kind == 101 || kind == 301) &&
        CSettings::instance().Get_(SettingsIndex::LinkForm) == QLatin1String("1"))
        text = QStringLiteral("リンク|") + text;
    handToScreenReader(text);

    // The screen reader reports nothing back, so the text counts as spoken and finished at once.
    // A forced text needs no block here: nothing can cut into it.
    if (s.audioStartHandler)
        s.audioStartHandler();
    if (s.audioStopHandler)
        s.audioStopHandler();
    s.m_SpeechDone = true;
}

QString stripBrackets(QString text)
{
    for (const QChar c : {QChar(0x3008), QChar(0x3009), QChar(0x300A), QChar(0x300B)})
        text.remove(c);
    return text;
}

// The longest text made ready ahead of its Speak.
constexpr qsizetype kLongestHint = 4096;

// What the engine gets for a text of a kind: the text itself as the voice is given it, which voice
// speaks it and the pitch mode of its voice. Nothing for a kind no voice speaks. A text of kind 300
// with pitch marks is not one text, and Speak gives it in pieces.
struct Saying {
    QString said;
    bool voice2 = false;
    qint16 pitchMode = 0;
};

std::optional<Saying> sayingOf(const QString &text, qint16 kind)
{
    const GlobalState &s = state();
    Saying saying;
    if (kind == 300) {
        saying.said = toFullWidth(text);
    } else if ((kind >= 0 && kind <= 99) || kind == 200 || kind == 301) {
        saying.pitchMode = qint16(voice1PitchMode(kind));
        saying.said = Widen_HankakuKana(s.m_readconv ? s.m_readconv->Convert(text) : text);
        if (s.ProTalkerEngine)
            saying.said = Convert_LongHiragana(saying.said);
    } else if (kind >= 100 && kind <= 299) {
        saying.voice2 = true;
        saying.pitchMode = qint16(voice2PitchMode(kind));
        saying.said = stripBrackets(text);
    } else {
        return std::nullopt;
    }
    return saying;
}

} // namespace

void Speak(const QString &text, bool force, qint16 kind)
{
    GlobalState &s = state();
    if (isBlank(text) || (!force && s.MuteSpeech))
        return;
    if (s.m_block_speak)
        return;
    if (s.ScreenReaderMode) {
        speakToScreenReader(text, kind);
        return;
    }

    s.PitchPending = false;
    stopEngine();

    bool spoken = false;
    if (kind == 300) {
        if (isVoice2Kind(s.LastKind))
            sendVoice(SettingsIndex::Voice1Engine, SettingsIndex::Voice1Volume, SettingsIndex::Voice1Speed);
        spoken = speakPitchText(text);
        s.LastKind = 300;
    } else {
        const std::optional<Saying> saying = sayingOf(text, kind);
        if (saying && saying->voice2 != isVoice2Kind(s.LastKind)) {
            if (saying->voice2)
                sendVoice(SettingsIndex::Voice2Engine, SettingsIndex::Voice2Volume, SettingsIndex::Voice2Speed);
            else
                sendVoice(SettingsIndex::Voice1Engine, SettingsIndex::Voice1Volume, SettingsIndex::Voice1Speed);
        }
        if (saying)
            sendPitch(saying->voice2 ? SettingsIndex::Voice2Pitch : SettingsIndex::Voice1Pitch, saying->pitchMode);
        s.LastKind = kind;
        spoken = handOver(saying ? saying->said : QString());
    }
    // Only the end of a spoken text lifts the block, so a forced text that says nothing (emptied by
    // the reading rules, or of no known kind) must not set it.
    if (force && spoken)
        s.m_block_speak = true;
}

void Prepare_Speak(const QList<SpeakHint> &likely)
{
    GlobalState &s = state();
    SpeechEngine *e = engine();
    if (!e || s.ScreenReaderMode)
        return;
    QList<SpeechEngine::Hint> hints;
    // Nothing while muted or while a forced text must be heard to its end: no Speak would come. The
    // IME conversion for ProTALKER is left to Speak itself.
    if (!s.MuteSpeech && !s.m_block_speak && !s.ProTalkerEngine) {
        for (const SpeakHint &hint : likely) {
            // A text longer than anyone listens to before the next key is not worth its conversion
            // on the key path: it is made when spoken.
            if (hint.text.size() > kLongestHint || isBlank(hint.text) ||
                (hint.kind == 300 && hint.text.contains(kPitchMark)))
                continue;
            // Only a text Speak would give to the voice now selected: a hint must not change it.
            const std::optional<Saying> saying = sayingOf(hint.text, hint.kind);
            if (!saying || saying->voice2 != isVoice2Kind(s.LastKind))
                continue;
            std::optional<int> pitch;
            const std::optional<qint16> level =
                pitchLevel(saying->voice2 ? SettingsIndex::Voice2Pitch : SettingsIndex::Voice1Pitch);
            if (level)
                pitch = scaled(*e, Param::Pitch, shiftedPitch(*level, saying->pitchMode));
            hints.append({saying->said, pitch});
        }
    }
    e->prepare(hints);
}

void Stop_Speak()
{
    if (!state().m_SpeechDone)
        stopEngine();
}

void Keys_LetGo()
{
    if (SpeechEngine *e = engine())
        e->keysLetGo();
}

void End_Speech()
{
    if (SpeechEngine *e = engine())
        e->shutDown();
}

void Tell_ScreenReader(const QString &text)
{
    handToScreenReader(text);
}

void Set_Volume(qint16 level)
{
    setScaled(Param::Volume2, level);
    setScaled(Param::Volume, level);
}

void Set_Speed(qint16 level)
{
    setScaled(Param::Speed, level);
}

void Set_Pitch(qint16 &level, qint16 mode)
{
    level = shiftedPitch(level, mode);
    setScaled(Param::Pitch, level);
}

void Speak_PitchText(const QString &text)
{
    speakPitchText(text);
}

void Speak_NextPitchPart()
{
    speakNextPitchPart();
}

} // namespace GlobalDef
