#pragma once

#include "speech/OpenJTalkSynth.h"

#include <QList>
#include <QString>
#include <QStringList>

// What each synthesizer makes of a text it is given, by its own analysis: open_jtalk's (the trace of
// "-ot", the pronunciation of each word) and espeak-ng's (its phonemes, "-x"). A test holds these
// against what a listener should hear, rather than against the text the program wrote.
namespace VoiceAnalysis {

// The pronunciation open_jtalk gives each word of each line, in order, its accent marks left out; a
// pause is "、", and a sentence end "。" itself. Several processes at a time; the sound they make nobody
// hears, so it is made fast and coarse. Empty with `why` set when a run gave no analysis.
QList<QStringList> openJTalkWords(const QStringList &lines, const OpenJTalkSynth::Files &files, QString *why);

// What espeak-ng's Japanese voice says for a text, clause by clause.
struct EspeakHeard {
    // Each clause in kana, read back from its phonemes; a pause inside a clause is "、".
    QStringList clauses;
    // What it said in English (a letter it spelled, "Japanese letter" for a kana it could not join
    // into a word), as phonemes; empty when it said everything in Japanese.
    QString english;
};
// espeak-ng's analysis of each text (its command line, one run a text); empty with `why` set when it
// could not run.
QList<EspeakHeard> espeakHeard(const QStringList &texts, QString *why);
// espeak-ng's Japanese phonemes of one clause ("s,okuh,o:d_z\is\,iu~hass'ei") as kana (ソクホージシン
// ハッセイ); what is not a Japanese sound is left out.
QString kanaOfPhonemes(QStringView phonemes);

} // namespace VoiceAnalysis
