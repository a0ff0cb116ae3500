#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The one routine every spoken text of the program goes through, with the line kind that chooses
// its voice and pitch, and the voice parameters it sets. Its flags and objects live in GlobalState.
namespace GlobalDef
{

// Speaks `text` as a line of kind `kind` after stopping what is speaking. A forced text cannot be cut
// off by later texts until it has been spoken; an unforced one is dropped while MuteSpeech is set.
void Speak(const QString &text, bool force, qint16 kind);
// A text of a kind that may be spoken next.
struct SpeakHint {
    QString text;
    qint16 kind = 0;
};
// The texts likely to be the next Speak, the likeliest first, in place of those given before: the
// engine may make them ready, with the text, voice and pitch Speak would give each, while the
// current text plays. Changes nothing Speak depends on. In screen-reader mode nothing; while muted
// none; a hint whose kind would change the voice is left out.
void Prepare_Speak(const QList<SpeakHint> &likely);
// Stops the speech, when any is running.
void Stop_Speak();
// The user let go of the keys: speech held back for the next key need wait no longer.
void Keys_LetGo();
// Stops the speech and ends every process the voices keep for later: the program is ending.
void End_Speech();
// Hands a notice of the program's own to the user's screen reader (the clipboard when nothing else
// takes it), with no speech events.
void Tell_ScreenReader(const QString &text);

// Levels 1 to 10, spread over the limits the engine reports.
void Set_Volume(qint16 level);
void Set_Speed(qint16 level);
// Mode 1 lowers the level by 4 (to at least 1), mode 2 raises it by 2 (to at most 10), any other
// mode keeps it; the shifted level is written back into `level`.
void Set_Pitch(qint16 &level, qint16 mode);

// A text of kind 300: pieces each led by "&&pitch;" and the digit of its pitch mode.
void Speak_PitchText(const QString &text);
// The next piece of a pitch-marked text; the end-of-speech handler calls it after every text.
void Speak_NextPitchPart();

// Half-width katakana to full width, a following voiced or semi-voiced mark joined in.
QString Widen_HankakuKana(const QString &text);
// For the ProTALKER engine, which reads long runs of hiragana badly: such texts go to the IME for
// conversion into kanji.
QString Convert_LongHiragana(const QString &text);

// Letters, digits, symbols, spaces and half-width katakana to their full-width forms.
QString toFullWidth(const QString &text);

} // namespace GlobalDef
